#pragma once
// Photo-like pictures generated in memory, for tests and benchmarks.

#include <string>

namespace tavrin::test {

struct JpegOptions {
  int width = 64, height = 48, quality = 95;
  bool progressive = false, grayscale = false, arithmetic = false, cmyk = false;
  std::string exif = {};     // APP1 payload after "Exif\0\0"; empty for none
  std::string trailer = {};  // bytes after the end-of-image marker
  int seed = 1;              // varies the picture so that files differ
  int noise = 0;             // amplitude of sensor-like grain; 0 for smooth pictures
};
// A small photo-like picture (gradients and waves) that the encoder can shrink.
std::string makeJpeg(const JpegOptions& options);
std::string makePng(int width, int height, int seed = 1, int noise = 0);

}  // namespace tavrin::test
