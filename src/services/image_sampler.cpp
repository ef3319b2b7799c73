/*
 * Bounds picture sizes and works out which source rows and columns a centre-square thumbnail
 * reads, ready for decoders to feed in rows.
 */
#include "services/image_sampler.h"

#include <string>

namespace tavrin {

Status checkPixelLimit(std::int64_t width, std::int64_t height) {
  // Dividing the limit avoids overflow from multiplying huge sides; empty pictures pass here and
  // are refused by For.
  if (width > 0 && height > 0 && width > kMaxSourcePixels / height) {
    return Fail("picture too large: " + std::to_string(width) + "x" + std::to_string(height));
  }
  return {};
}

Result<SquareSampler> SquareSampler::For(std::int64_t width, std::int64_t height, int size) {
  if (width <= 0 || height <= 0 || size <= 0) return Fail("invalid argument");
  if (Status s = checkPixelLimit(width, height); !s) return s.error();
  SquareSampler sampler;
  sampler.size_ = size;
  const std::int64_t side = std::min(width, height);
  sampler.side_ = static_cast<int>(side);
  sampler.left_ = static_cast<int>((width - side) / 2);
  sampler.top_ = static_cast<int>((height - side) / 2);
  sampler.rows_.resize(size);
  sampler.columns_.resize(size);
  for (int i = 0; i < size; ++i) {
    // The product is 64-bit. Side 3 at size 5 gives offsets 0, 0, 1, 1, 2, ascending as the binary
    // searches need.
    sampler.rows_[i] = sampler.top_ + static_cast<int>(side * i / size);
    sampler.columns_[i] = sampler.left_ + static_cast<int>(side * i / size);
  }
  sampler.image_.Width = size;
  sampler.image_.Height = size;
  sampler.image_.Pixels.assign(static_cast<size_t>(size) * size * 4, 0);
  return sampler;
}

}  // namespace tavrin
