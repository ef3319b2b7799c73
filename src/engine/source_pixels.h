#pragma once
// The pixels of a source photo as the encoder sees them, for proving a pixel-lossless result.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/error.h"

namespace tavrin {

// How the file says its samples' colours are meant; when it says nothing (or names sRGB), sRGB.
struct PictureColour {
  std::string iccProfile;       // an embedded profile, which outranks everything else
  std::optional<double> gamma;  // a PNG gAMA chunk: the encoding exponent
  std::optional<std::array<double, 8>> chromaticities;  // a PNG cHRM chunk: white, red, green, blue
};

// Samples row after row without padding; 16-bit samples are big-endian.
struct SourcePixels {
  std::uint32_t width = 0, height = 0;
  int colorChannels = 0;  // 1 gray, 3 RGB, 4 CMYK
  bool alpha = false;     // one more channel after the colour ones
  int bytesPerSample = 1;
  int fileBits = 8;  // the file's own depth: below 8 for low-depth gray, whose samples are scaled
  std::vector<std::uint8_t> samples;
  PictureColour colour;

  int channels() const { return colorChannels + (alpha ? 1 : 0); }
  std::size_t rowBytes() const {
    return static_cast<std::size_t>(width) * channels() * bytesPerSample;
  }
};

// Decodes a PNG (palette, low bit depths and a transparency chunk expanded; 16 bits kept) or a
// JPEG (the library's default decoding, with its ICC profile; a file that ends early gives what
// it can, as for the encoder), chosen by the file's signature. A picture whose declared size does
// not fit budgetBytes, or the file itself, is refused before any decoding starts.
Result<SourcePixels> DecodeSourcePixels(std::string_view fileBytes, std::uint64_t budgetBytes);

}  // namespace tavrin
