// The box blur against a plain one written for clarity: same bytes for masks and colour images,
// narrow and wide, with radii beyond the image's size and up to the widest window.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "toolkit/blur.h"

namespace tavrin::ui {
namespace {

// Each pass: every sample becomes the rounded mean of the 2r + 1 samples around it along one
// direction, samples past an edge repeating the edge's.
void plainBoxBlur(std::vector<uint8_t>& img, int width, int height, int stride, int channels,
                  int radius) {
  auto pass = [&](int count, int lines, auto index) {
    std::vector<uint8_t> line(count);
    for (int l = 0; l < lines; ++l)
      for (int c = 0; c < channels; ++c) {
        for (int i = 0; i < count; ++i) line[i] = img[index(l, i) + c];
        for (int i = 0; i < count; ++i) {
          int sum = 0;
          for (int k = i - radius; k <= i + radius; ++k) sum += line[std::clamp(k, 0, count - 1)];
          img[index(l, i) + c] = static_cast<uint8_t>((sum + radius) / (2 * radius + 1));
        }
      }
  };
  for (int p = 0; p < 3; ++p) {
    pass(width, height, [&](int y, int x) { return y * stride + x * channels; });
    pass(height, width, [&](int x, int y) { return y * stride + x * channels; });
  }
}

TEST(BoxBlur, MatchesThePlainDefinition) {
  std::mt19937 random(7);
  const struct {
    int width, height, channels;
    float sigma;
  } cases[] = {{37, 23, 4, 6}, {5, 64, 1, 3},   {64, 3, 4, 12},
               {1, 1, 4, 2},   {40, 30, 1, 40}, {3000, 2, 1, 1400}};
  for (const auto& c : cases) {
    const int stride = c.width * c.channels + 12;  // rows padded, as cairo's are
    std::vector<uint8_t> img(static_cast<size_t>(stride) * c.height);
    for (uint8_t& b : img) b = static_cast<uint8_t>(random());
    std::vector<uint8_t> want = img;
    const int radius =
        std::max(1, static_cast<int>(std::lround((std::sqrt(4 * c.sigma * c.sigma + 1) - 1) / 2)));
    plainBoxBlur(want, c.width, c.height, stride, c.channels, radius);
    BoxBlur(img.data(), c.width, c.height, stride, c.channels, c.sigma);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width * c.channels; ++x)
        ASSERT_EQ(img[y * stride + x], want[y * stride + x])
            << c.width << "x" << c.height << " at " << x << "," << y;
  }
}

}  // namespace
}  // namespace tavrin::ui
