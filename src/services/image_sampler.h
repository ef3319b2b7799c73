#pragma once
// Picks the pixels of a centre-square, nearest-neighbour thumbnail out of rows a decoder delivers.

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "services/image_decode.h"

namespace tavrin {

using Rgba = std::array<std::uint8_t, 4>;

class SquareSampler {
 public:
  // Fails for an empty picture, a picture above the pixel limit or a size below 1.
  static Result<SquareSampler> For(std::int64_t width, std::int64_t height, int size);

  int Left() const { return left_; }
  int Top() const { return top_; }
  int Side() const { return side_; }
  // Source rows and columns the thumbnail reads, ascending (a row may repeat when upscaling).
  const std::vector<int>& Rows() const { return rows_; }
  const std::vector<int>& Columns() const { return columns_; }
  bool WantsRow(int y) const { return std::binary_search(rows_.begin(), rows_.end(), y); }

  // Stores the sampled pixels of source row y; pixelAt(x) gives the pixel at source column x.
  template <typename PixelAt>
  void TakeRow(int y, PixelAt pixelAt) {
    TakeRowColumns(y, pixelAt, [](int) { return true; });
  }
  // Same, for the columns that `has(x)` says the row holds (an interlace pass).
  template <typename PixelAt, typename Has>
  void TakeRowColumns(int y, PixelAt pixelAt, Has has) {
    const auto [first, last] = std::equal_range(rows_.begin(), rows_.end(), y);
    for (auto row = first; row != last; ++row) {
      std::uint8_t* out = &image_.Pixels[static_cast<size_t>(row - rows_.begin()) * size_ * 4];
      for (int j = 0; j < size_; ++j) {
        if (!has(columns_[j])) continue;
        const Rgba px = pixelAt(columns_[j]);
        std::copy(px.begin(), px.end(), out + j * 4);
      }
    }
  }

  RgbaImage Finish() { return std::move(image_); }

 private:
  SquareSampler() = default;

  int size_ = 0;
  int left_ = 0;
  int top_ = 0;
  int side_ = 0;
  std::vector<int> rows_;
  std::vector<int> columns_;
  RgbaImage image_;
};

// Fails when width x height is above the pixel limit; checked before any allocation for it.
Status checkPixelLimit(std::int64_t width, std::int64_t height);

}  // namespace tavrin
