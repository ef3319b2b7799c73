#pragma once
// tavrin-cli over archives: reruns and GNU parallel shards, measured side by side.

namespace tavrin::bench {

// A rerun over `photos` converted photos against the first run that converted them.
void rerunBenchmark(int photos);
// `photos` photos `width` pixels wide, cut into 3 shards by GNU parallel, against one
// tavrin-cli with 3 workers.
void shardsBenchmark(int photos, int width);

}  // namespace tavrin::bench
