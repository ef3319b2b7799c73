#pragma once
// Pictures generated for the tests, the fuzz seeds and the benchmark.

#include <cstdint>
#include <string>
#include <vector>

#include "services/image_decode.h"

namespace tavrin::test {

using Bytes = std::vector<std::uint8_t>;

// Every pixel tells where it is: red = x mod 256, green = y mod 256, blue = (x / 256) * 16 + y /
// 256.
RgbaImage CoordinatePattern(int width, int height);
// Solid blocks of a few colours, which lossy and paletted formats keep exact or nearly so.
RgbaImage BlockPattern(int width, int height, int block);

Bytes EncodeJpeg(const RgbaImage& image, int quality, bool progressive = false);
Bytes EncodePng(const RgbaImage& image, bool interlaced = false);
// Up to 256 distinct colours; fully transparent pixels become the transparent index.
Bytes EncodeGif(const RgbaImage& image, bool interlaced = false);
Bytes EncodeBmp(const RgbaImage& image, int bitsPerPixel, bool topDown = false);
Bytes EncodeWebpLossless(const RgbaImage& image);
// The real cjxl run on the encoded picture (whose kind the extension names) with the options;
// empty when it fails.
Bytes EncodeJxl(const Bytes& source, const std::string& extension, const std::string& options);

// Files claiming huge dimensions with almost no data, one per format.
Bytes JpegBomb();
Bytes PngBomb();
Bytes GifBomb();
Bytes BmpBomb();
Bytes WebpBomb();
Bytes JxlBomb();

}  // namespace tavrin::test
