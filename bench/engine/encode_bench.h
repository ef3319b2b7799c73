#pragma once
// Compression by tavrin-cli against the bare encoder tools on the same generated photos.

#include <cstdint>
#include <filesystem>

namespace tavrin::bench {

// Writes `count` photos of about `megapixels` into folder; returns their total size.
std::int64_t writeCorpus(const std::filesystem::path& folder, int count, double megapixels,
                         bool png);

// JPEGs against xargs of cjxl alone and of cjxl + djxl + cmp, PNGs against cjxl alone, in
// alternating rounds, with the sizes written and the peak memory of one job on one photo and
// over all the JPEGs.
void encodeBenchmark(int rounds);

}  // namespace tavrin::bench
