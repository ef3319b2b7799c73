#pragma once
// Writes decoded pixels as a PNG file in memory, with chunks handed over as they are.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "model/error.h"

namespace tavrin {

// Samples row after row without padding; 16-bit samples are big-endian.
struct PngPicture {
  std::uint32_t width = 0, height = 0;
  int channels = 3;  // gray, gray + alpha, RGB, RGBA
  int bitDepth = 8;  // 8 or 16
  std::span<const std::uint8_t> samples;
};

// A chunk as it stands in a file, without its length and checksum.
struct PngChunk {
  std::string type;  // four characters
  std::string data;
  bool operator==(const PngChunk&) const = default;
};

struct PngExtras {
  std::vector<PngChunk> beforeImage, afterImage;
  std::string tail;  // bytes after the end chunk
};

Result<std::string> encodePng(const PngPicture& picture, const PngExtras& extras);

}  // namespace tavrin
