// Box blur (blur.h): sliding-window sums, three passes per direction. The passes walk memory in
// order (rows one by one, columns all at once a row at a time): glass is blurred anew on every
// frame that changes what lies under it.
#include "toolkit/blur.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace tavrin::ui {
namespace {

// Rounded means without a division per sample: with sums below 256 · window and windows under
// 4096 samples, multiplying by ceil(2^32 / window) and keeping the high half gives exactly
// (sum + window / 2) / window.
constexpr int kMaxRadius = 2000;

struct Mean {
  explicit Mean(int window)
      : half(static_cast<uint32_t>(window / 2)),
        factor(((uint64_t{1} << 32) + static_cast<uint64_t>(window) - 1) /
               static_cast<uint64_t>(window)) {}
  uint8_t operator()(int sum) const {
    return static_cast<uint8_t>(
        (static_cast<uint64_t>(static_cast<uint32_t>(sum) + half) * factor) >> 32);
  }
  uint32_t half;
  uint64_t factor;
};

// One box pass along a row of `count` pixels, its edges extended.
void boxRow(uint8_t* row, int count, int channels, int radius, std::vector<uint8_t>& padded) {
  const int window = 2 * radius + 1;
  const Mean mean(window);
  padded.resize(static_cast<size_t>(count + 2 * radius) * channels);
  for (int i = 0; i < radius; ++i) {
    std::memcpy(&padded[static_cast<size_t>(i) * channels], row, channels);
    std::memcpy(&padded[static_cast<size_t>(count + radius + i) * channels],
                row + static_cast<size_t>(count - 1) * channels, channels);
  }
  std::memcpy(&padded[static_cast<size_t>(radius) * channels], row,
              static_cast<size_t>(count) * channels);
  for (int c = 0; c < channels; ++c) {
    const uint8_t* in = padded.data() + c;
    int sum = 0;
    for (int i = 0; i < window; ++i) sum += in[i * channels];
    for (int i = 0; i < count; ++i) {
      row[i * channels + c] = mean(sum);
      if (i + 1 < count) sum += in[(i + window) * channels] - in[i * channels];
    }
  }
}

// One box pass down every column at once, rows clamped at the edges.
void boxColumns(uint8_t* data, int width, int height, int stride, int channels, int radius,
                std::vector<uint8_t>& source, std::vector<int>& sums) {
  const int window = 2 * radius + 1;
  const Mean mean(window);
  const size_t rowBytes = static_cast<size_t>(width) * channels;
  source.resize(rowBytes * height);
  for (int y = 0; y < height; ++y)
    std::memcpy(&source[rowBytes * y], data + static_cast<size_t>(y) * stride, rowBytes);
  auto sourceRow = [&](int y) { return &source[rowBytes * std::clamp(y, 0, height - 1)]; };
  sums.assign(rowBytes, 0);
  for (int y = -radius; y <= radius; ++y) {
    const uint8_t* in = sourceRow(y);
    for (size_t k = 0; k < rowBytes; ++k) sums[k] += in[k];
  }
  for (int y = 0; y < height; ++y) {
    uint8_t* out = data + static_cast<size_t>(y) * stride;
    for (size_t k = 0; k < rowBytes; ++k) out[k] = mean(sums[k]);
    const uint8_t *enter = sourceRow(y + radius + 1), *leave = sourceRow(y - radius);
    for (size_t k = 0; k < rowBytes; ++k) sums[k] += enter[k] - leave[k];
  }
}

}  // namespace

void BoxBlur(uint8_t* data, int width, int height, int stride, int channels, float sigma) {
  if (sigma <= 0.25f || width <= 0 || height <= 0) return;
  int radius = std::clamp(static_cast<int>(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)),
                          1, kMaxRadius);
  std::vector<uint8_t> scratch;
  std::vector<int> sums;
  for (int pass = 0; pass < 3; ++pass) {
    for (int y = 0; y < height; ++y)
      boxRow(data + static_cast<size_t>(y) * stride, width, channels, radius, scratch);
    boxColumns(data, width, height, stride, channels, radius, scratch, sums);
  }
}

}  // namespace tavrin::ui
