#pragma once
// Square thumbnails of JPEG, PNG, GIF, BMP, WebP and JPEG XL pictures, recognised by their
// content.

#include <cstdint>
#include <span>
#include <vector>

#include "model/error.h"

namespace tavrin {

// 8-bit non-premultiplied RGBA, rows top to bottom.
struct RgbaImage {
  int Width = 0;
  int Height = 0;
  std::vector<std::uint8_t> Pixels;
};

// Pictures claiming more pixels are refused before anything is allocated for them;
// the limit is above the largest photos cameras and phones take.
inline constexpr std::int64_t kMaxSourcePixels = 250'000'000;
// Cap on memory a decoder may hold for a whole picture (progressive JPEG coefficients, WebP).
inline constexpr std::int64_t kMaxDecodeMemory = 512LL << 20;

using ThumbnailBytes = std::span<const std::uint8_t>;

// The centre square of the picture, nearest-sampled to size x size.
Result<RgbaImage> decodeThumbnailBytes(ThumbnailBytes data, int size);

// One entry point per format, chosen by decodeThumbnailBytes from the first bytes.
Result<RgbaImage> decodeJpegThumbnail(ThumbnailBytes data, int size);
Result<RgbaImage> decodePngThumbnail(ThumbnailBytes data, int size);
Result<RgbaImage> decodeGifThumbnail(ThumbnailBytes data, int size);
Result<RgbaImage> decodeBmpThumbnail(ThumbnailBytes data, int size);
Result<RgbaImage> decodeWebpThumbnail(ThumbnailBytes data, int size);
Result<RgbaImage> decodeJxlThumbnail(ThumbnailBytes data, int size);

}  // namespace tavrin
