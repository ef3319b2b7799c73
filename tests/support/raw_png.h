#pragma once
// PNG files put together chunk by chunk, for tests of what travels beside the pixels.

#include <string>
#include <utility>
#include <vector>

namespace tavrin::test {

using RawChunk = std::pair<std::string, std::string>;  // type, data

struct RawPng {
  // Colour types: 0 gray, 2 RGB, 3 palette (give a full PLTE in `before`), 4 gray+alpha, 6 RGBA.
  int width = 64, height = 48, bitDepth = 8, colourType = 2;
  std::vector<RawChunk> before = {}, after = {};  // around the image data
  std::string tail = {};                          // bytes after the end chunk
  int seed = 1;                                   // varies the samples
};

// Signature, IHDR, `before`, one IDAT of varied samples, `after`, IEND, then `tail`.
std::string rawPng(const RawPng& png);

// `png` with `before` put ahead of its first IDAT, `after` behind its last one, and `tail` after
// its end chunk.
std::string pngWithChunks(const std::string& png, const std::vector<RawChunk>& before,
                          const std::vector<RawChunk>& after, const std::string& tail);

// The chunks of a PNG file in order, IHDR, IDAT and IEND included; stops at the end chunk.
std::vector<RawChunk> pngChunks(const std::string& file);

}  // namespace tavrin::test
