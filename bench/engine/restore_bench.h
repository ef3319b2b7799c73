#pragma once
// Reading results back, by tavrin-cli against djxl on the same JXLs of generated JPEGs: a restore,
// and a check that writes nothing.

namespace tavrin::bench {

// tavrin-cli restore --jobs 2 against xargs -P 2 djxl rebuilding each JPEG.
void restoreBenchmark();
// tavrin-cli verify --jobs 2 against xargs -P 2 djxl decoding each file to nowhere (the JPEG
// rebuilt, and the pixels), with no check of what comes out; and one job's peak memory checking
// against restoring.
void verifyBenchmark();

}  // namespace tavrin::bench
