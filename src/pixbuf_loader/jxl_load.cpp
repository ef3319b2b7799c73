/*
 * Collects a file's bytes under a memory budget, looks for the header as they arrive and decodes
 * the whole at the end. Add and Close both reach the header through readHeader, and Decode
 * dereferences it unchecked, so Close must have succeeded first. Decode prefers the JPEG a file
 * carries; if rebuilding or decoding that fails, the error is dropped and libjxl's pixels are used
 * instead.
 */
#include "pixbuf_loader/jxl_load.h"

#include <algorithm>
#include <stop_token>

#include "engine/jpeg_rebuild.h"
#include "engine/jxl_container.h"
#include "pixbuf_loader/jpeg_scaled.h"
#include "pixbuf_loader/jxl_pixels.h"

namespace tavrin {
namespace {

// A rebuilt JPEG spends at most about 26 bits on a pixel of each of its three components; its
// other segments come from the JXL itself.
constexpr std::uint64_t kJpegBytesPerPixel = 10;
constexpr std::size_t kJpegPiece = 1 << 20;

}  // namespace

Status JxlLoad::Add(std::string_view more) {
  if (bytes_.size() + more.size() > budget_) {
    return Fail("the file is larger than the memory one picture may use", FailureReason::TooLarge);
  }
  bytes_.append(more);
  if (header_ || bytes_.size() < nextHeaderTry_) return {};
  // A try that ends without a header at 4,096 bytes is repeated once 8,192 are there. Close makes
  // the last try, whatever this value is.
  nextHeaderTry_ = bytes_.size() * 2;
  return readHeader(false);
}

Status JxlLoad::readHeader(bool complete) {
  Result<std::optional<JxlHeader>> header = ReadJxlHeader(bytes_, complete, budget_);
  if (!header) return header.error();
  header_ = std::move(*header);
  return {};
}

Status JxlLoad::Close() {
  if (header_) return {};
  return readHeader(true);
}

Result<PixbufPtr> JxlLoad::Decode(PictureSize wanted) const {
  if (InspectJxlBytes(bytes_) == JxlFromJpeg) {
    Result<PixbufPtr> jpeg = rebuiltJpeg(wanted);
    if (jpeg) return jpeg;
  }
  return DecodeJxlPixels(bytes_, *header_);
}

Result<PixbufPtr> JxlLoad::rebuiltJpeg(PictureSize wanted) const {
  const PictureSize size = header_->size;
  // For one million pixels this is 10,000,000 bytes plus the JXL's own length plus one piece of
  // 1,048,576.
  const std::uint64_t limit = size.pixels() * kJpegBytesPerPixel + bytes_.size() + kJpegPiece;
  std::string jpeg;
  Status rebuilt =
      RebuildJpeg(std::stop_token{}, bytes_, kJpegPiece, std::min<std::uint64_t>(limit, budget_),
                  [&](std::string_view piece) -> Status {
                    if (jpeg.size() + piece.size() > limit) {
                      return Fail("the JPEG it carries is too large");
                    }
                    jpeg.append(piece);
                    return {};
                  });
  if (!rebuilt) return rebuilt.error();
  if (wanted.pixels() == 0) wanted = size;
  return DecodeJpegScaled(jpeg, size, wanted);
}

}  // namespace tavrin
