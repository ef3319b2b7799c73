// JPEG XL thumbnails. A JXL that carries a JPEG is rebuilt to that JPEG in memory and shrunk as
// any JPEG is, mostly by the DCT itself; any other is decoded to pixels by libjxl, of which only
// those the thumbnail samples are kept.

#include <jxl/decode.h>
#include <jxl/decode_cxx.h>

#include <optional>

#include "services/image_decode.h"
#include "services/image_sampler.h"

namespace tavrin {
namespace {

// What libjxl holds a pixel in while it decodes one (modular channels in 32 bits, and room for
// the rebuilt JPEG); with the decode memory cap it bounds the pictures we preview.
constexpr std::int64_t kDecodeBytesPerPixel = 16;

Status checkJxlSize(JxlDecoder* dec) {
  JxlBasicInfo info;
  if (JxlDecoderGetBasicInfo(dec, &info) != JXL_DEC_SUCCESS) return Fail("JPEG XL: no header");
  const std::int64_t pixels = std::int64_t{info.xsize} * info.ysize;
  if (pixels > kMaxDecodeMemory / kDecodeBytesPerPixel) {
    return Fail("JPEG XL: picture too large: " + std::to_string(info.xsize) + " x " +
                std::to_string(info.ysize));
  }
  return checkPixelLimit(info.xsize, info.ysize);
}

// Receives a run of decoded pixels of one row and keeps the sampled ones.
void takePixels(void* opaque, size_t x, size_t y, size_t count, const void* pixels) {
  const auto* rgba = static_cast<const std::uint8_t*>(pixels);
  const auto first = static_cast<int>(x), end = static_cast<int>(x + count);
  static_cast<SquareSampler*>(opaque)->TakeRowColumns(
      static_cast<int>(y),
      [&](int column) {
        const std::uint8_t* p = rgba + static_cast<size_t>(column - first) * 4;
        return Rgba{p[0], p[1], p[2], p[3]};
      },
      [&](int column) { return column >= first && column < end; });
}

// The decode of one file: the JPEG being rebuilt, or the sampler of its pixels.
class JxlThumbnail {
 public:
  JxlThumbnail(ThumbnailBytes data, int size) : data_(data), size_(size) {}

  Result<RgbaImage> run() {
    JxlDecoderPtr dec = JxlDecoderMake(nullptr);
    const int events = JXL_DEC_BASIC_INFO | JXL_DEC_JPEG_RECONSTRUCTION | JXL_DEC_FULL_IMAGE;
    // The stored orientation is kept, as the other formats' thumbnails keep theirs.
    if (!dec || JxlDecoderSubscribeEvents(dec.get(), events) != JXL_DEC_SUCCESS ||
        JxlDecoderSetKeepOrientation(dec.get(), JXL_TRUE) != JXL_DEC_SUCCESS ||
        JxlDecoderSetInput(dec.get(), data_.data(), data_.size()) != JXL_DEC_SUCCESS) {
      return Fail("JPEG XL: the decoder refused the file");
    }
    JxlDecoderCloseInput(dec.get());
    while (true) {
      const JxlDecoderStatus status = JxlDecoderProcessInput(dec.get());
      if (status == JXL_DEC_FULL_IMAGE) return finish(dec.get());
      if (status == JXL_DEC_NEED_MORE_INPUT) return Fail("JPEG XL: the file ends early");
      if (Status s = answer(dec.get(), status); !s) return s.error();
    }
  }

 private:
  Status answer(JxlDecoder* dec, JxlDecoderStatus status) {
    switch (status) {
      case JXL_DEC_BASIC_INFO:
        return checkJxlSize(dec);
      case JXL_DEC_JPEG_RECONSTRUCTION:
        // A rebuilt JPEG is rarely more than half as large again as its JXL.
        jpeg_.resize(data_.size() + data_.size() / 2 + 65536);
        return giveJpegRoom(dec, 0);
      case JXL_DEC_JPEG_NEED_MORE_OUTPUT: {
        const size_t filled = jpeg_.size() - JxlDecoderReleaseJPEGBuffer(dec);
        if (jpeg_.size() * 2 > static_cast<size_t>(kMaxDecodeMemory))
          return Fail("JPEG XL: the JPEG it carries is too large");
        jpeg_.resize(jpeg_.size() * 2);
        return giveJpegRoom(dec, filled);
      }
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
        return samplePixels(dec);
      default:
        return Fail("JPEG XL: the file cannot be decoded");
    }
  }

  Status giveJpegRoom(JxlDecoder* dec, size_t filled) {
    rebuilding_ = true;
    if (JxlDecoderSetJPEGBuffer(dec, jpeg_.data() + filled, jpeg_.size() - filled) !=
        JXL_DEC_SUCCESS) {
      return Fail("JPEG XL: the decoder refused the JPEG buffer");
    }
    return {};
  }

  // No JPEG to rebuild: the pixels themselves, 8-bit RGBA, row runs to the sampler.
  Status samplePixels(JxlDecoder* dec) {
    JxlBasicInfo info;
    if (JxlDecoderGetBasicInfo(dec, &info) != JXL_DEC_SUCCESS) return Fail("JPEG XL: no header");
    Result<SquareSampler> sampler = SquareSampler::For(info.xsize, info.ysize, size_);
    if (!sampler) return sampler.error();
    sampler_.emplace(std::move(*sampler));
    const JxlPixelFormat format{4, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, 0};
    if (JxlDecoderSetImageOutCallback(dec, &format, takePixels, &*sampler_) != JXL_DEC_SUCCESS)
      return Fail("JPEG XL: the decoder refused the pixel format");
    return {};
  }

  Result<RgbaImage> finish(JxlDecoder* dec) {
    if (rebuilding_) {
      jpeg_.resize(jpeg_.size() - JxlDecoderReleaseJPEGBuffer(dec));
      return decodeJpegThumbnail(jpeg_, size_);
    }
    if (!sampler_) return Fail("JPEG XL: no pixels decoded");
    return sampler_->Finish();
  }

  ThumbnailBytes data_;
  int size_;
  bool rebuilding_ = false;
  std::vector<std::uint8_t> jpeg_;
  std::optional<SquareSampler> sampler_;
};

}  // namespace

Result<RgbaImage> decodeJxlThumbnail(ThumbnailBytes data, int size) {
  return JxlThumbnail(data, size).run();
}

}  // namespace tavrin
