// Box blur (blur.h): sliding-window sums, three passes per direction.
#include "toolkit/blur.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tavrin::ui {
namespace {

// One box pass over `count` samples `step` bytes apart, for each of `channels` channels.
void boxLine(uint8_t* line, int count, int step, int channels, int radius,
             std::vector<uint8_t>& scratch) {
  scratch.resize(static_cast<size_t>(count) * channels);
  for (int i = 0; i < count; ++i)
    for (int c = 0; c < channels; ++c) scratch[i * channels + c] = line[i * step + c];
  int window = 2 * radius + 1;
  for (int c = 0; c < channels; ++c) {
    auto at = [&](int i) {
      return static_cast<int>(scratch[std::clamp(i, 0, count - 1) * channels + c]);
    };
    int sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += at(i);
    for (int i = 0; i < count; ++i) {
      line[i * step + c] = static_cast<uint8_t>((sum + window / 2) / window);
      sum += at(i + radius + 1) - at(i - radius);
    }
  }
}

}  // namespace

void BoxBlur(uint8_t* data, int width, int height, int stride, int channels, float sigma) {
  if (sigma <= 0.25f || width <= 0 || height <= 0) return;
  int radius =
      std::max(1, static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
  std::vector<uint8_t> scratch;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < height; ++y)
      boxLine(data + static_cast<size_t>(y) * stride, width, channels, channels, radius, scratch);
    for (int x = 0; x < width; ++x)
      boxLine(data + static_cast<size_t>(x) * channels, height, stride, channels, radius, scratch);
  }
}

}  // namespace tavrin::ui
