#pragma once
// Pictures generated in memory, for tests, fuzz seeds and benchmarks.

#include <cstdint>
#include <span>
#include <string>

namespace tavrin::test {

// How the 8-bit samples of one pixel follow each other.
enum class PixelLayout { Gray, Rgb, Rgba, Cmyk };

// Pixels row after row, with no padding between rows.
struct PixelRows {
  std::span<const std::uint8_t> samples;
  int width = 0, height = 0;
  PixelLayout layout = PixelLayout::Rgb;
};

struct JpegEncoding {
  int quality = 95;
  bool progressive = false, arithmetic = false;
  std::string exif = {};  // APP1 payload after "Exif\0\0"; empty for none
};
std::string jpegFromPixels(const PixelRows& pixels, const JpegEncoding& encoding);
// Gray, Rgb or Rgba pixels.
std::string pngFromPixels(const PixelRows& pixels, bool interlaced = false);

// What a generated picture shows. Stripes: colour ramps that wrap around from white to black, so
// hard diagonal edges everywhere (about 4.9 bits per pixel as a JPEG at quality 90). Photo: a
// scene of sky, ground and objects with soft shading, some sharp outlines and sensor noise,
// which takes about as many bits as a camera photo (1 to 1.5 bits per pixel at quality 90).
enum class Scene { Stripes, Photo };

struct JpegOptions {
  int width = 64, height = 48, quality = 95;
  bool progressive = false, grayscale = false, arithmetic = false, cmyk = false;
  std::string exif = {};     // APP1 payload after "Exif\0\0"; empty for none
  std::string trailer = {};  // bytes after the end-of-image marker
  int seed = 1;              // varies the picture so that files differ
  int noise = 0;             // amplitude of sensor-like grain; 0 for smooth pictures
  Scene scene = Scene::Stripes;
};
// A small photo-like picture (gradients and waves) that the encoder can shrink.
std::string makeJpeg(const JpegOptions& options);
std::string makePng(int width, int height, int seed = 1, int noise = 0,
                    Scene scene = Scene::Stripes);
// A smooth 128x96 gradient at quality 100, whose pixels make a lossless JXL smaller than it.
std::string gradientJpeg(bool arithmetic);

}  // namespace tavrin::test
