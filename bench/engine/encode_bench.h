#pragma once
// Compression by tavrin-cli against the bare encoder tools on the same generated photos.

#include <cstdint>
#include <filesystem>

#include "support/pictures.h"

namespace tavrin::bench {

// Writes `count` photos of about `megapixels` into folder; returns their total size.
std::int64_t writeCorpus(const std::filesystem::path& folder, int count, double megapixels,
                         bool png, test::Scene scene = test::Scene::Photo);

// JPEGs against xargs of cjxl alone and of cjxl + djxl + cmp, PNGs against cjxl alone, in
// alternating rounds, on photo-like pictures and on stripes side by side; then a folder of
// photos with one JPEG cut short; then the peak memory of one job on one photo and over all the
// JPEGs.
void encodeBenchmark(int rounds);

// One huge photo-like PNG: the peak memory and CPU of tavrin-cli with one job and with two (the
// photo then runs alone), against cjxl's.
void bigPictureBenchmark(double megapixels);

}  // namespace tavrin::bench
