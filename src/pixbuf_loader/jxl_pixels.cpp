/*
 * Has libjxl write the first frame of a complete file straight into a pixbuf. The decoder's events
 * set the order: basic info is compared with the header read earlier, the colour encoding chooses
 * the output space, the request for a buffer creates the pixbuf, and the finished image hands it
 * over. These steps share their state through FirstFrame, which serves one run, since run moves
 * the pixbuf out.
 */
#include "pixbuf_loader/jxl_pixels.h"

#include <jxl/decode.h>
#include <jxl/encode.h>
#include <jxl/thread_parallel_runner_cxx.h>

#include <optional>

#include "engine/jpeg_rebuild.h"
#include "engine/jxl_decoder.h"

namespace tavrin {
namespace {

// Refers to the file and the header without copying them, so both must outlive it. DecodeJxlPixels
// uses it as a temporary within one call.
class FirstFrame {
 public:
  FirstFrame(std::string_view file, const JxlHeader& header) : file_(file), header_(header) {}

  Result<PixbufPtr> run() {
    JxlDecoderPtr dec =
        startJxlDecoder(file_, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | JXL_DEC_FULL_IMAGE);
    JxlThreadParallelRunnerPtr runner =
        JxlThreadParallelRunnerMake(nullptr, JxlThreadParallelRunnerDefaultNumWorkerThreads());
    // GdkPixbuf keeps colours not multiplied by alpha, so libjxl is told to undo the
    // multiplication where a file has it.
    if (!dec || !runner ||
        JxlDecoderSetParallelRunner(dec.get(), JxlThreadParallelRunner, runner.get()) !=
            JXL_DEC_SUCCESS ||
        JxlDecoderSetUnpremultiplyAlpha(dec.get(), JXL_TRUE) != JXL_DEC_SUCCESS) {
      return Fail("cannot start the JXL decoder");
    }
    while (true) {
      switch (JxlDecoderProcessInput(dec.get())) {
        case JXL_DEC_BASIC_INFO:
          if (Status s = checkInfo(dec.get()); !s) return s.error();
          break;
        case JXL_DEC_COLOR_ENCODING:
          preferSrgb(dec.get());
          break;
        case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
          if (Status s = giveBuffer(dec.get()); !s) return s.error();
          break;
        case JXL_DEC_FULL_IMAGE:
          // The first frame is the picture; an animation's others are left undecoded.
          if (!pixbuf_) return Fail("the JPEG XL file has no pixels", FailureReason::Damaged);
          return std::move(*pixbuf_);
        case JXL_DEC_NEED_MORE_INPUT:
          return Fail("the JPEG XL file ends early", FailureReason::Damaged);
        default:
          return UndecodableJxl(file_, "the JPEG XL file is damaged");
      }
    }
  }

 private:
  // The pixbuf is sized from header_, so a decoder that reports another size is refused before any
  // buffer exists.
  Status checkInfo(JxlDecoder* dec) {
    if (JxlDecoderGetBasicInfo(dec, &info_) != JXL_DEC_SUCCESS ||
        info_.xsize != header_.size.width || info_.ysize != header_.size.height) {
      return Fail("the JPEG XL header cannot be read", FailureReason::Damaged);
    }
    return {};
  }

  // Pixels libjxl keeps in XYB may come out in any space; a pixbuf without a profile is sRGB.
  void preferSrgb(JxlDecoder* dec) {
    // Here info_ is already filled, as basic info comes before the colour encoding. Pixels in
    // their original profile stay in it, and the header's ICC describes them.
    if (info_.uses_original_profile) return;
    JxlColorEncoding srgb{};
    JxlColorEncodingSetToSRGB(&srgb, info_.num_color_channels == 1);
    JxlDecoderSetPreferredColorProfile(dec, &srgb);
  }

  Status giveBuffer(JxlDecoder* dec) {
    Result<PixbufPtr> pixbuf = NewPixbuf(header_.size, header_.alpha);
    if (!pixbuf) return pixbuf.error();
    pixbuf_.emplace(std::move(*pixbuf));
    GdkPixbuf* p = pixbuf_->get();
    // Rows padded to the pixbuf's own stride, so libjxl writes them in place.
    const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(p));
    // The last field makes libjxl round each row up to a multiple of the stride: 101 RGB pixels
    // take 303 bytes and are padded to a stride of 304.
    const JxlPixelFormat format{header_.alpha ? 4u : 3u, JXL_TYPE_UINT8, JXL_NATIVE_ENDIAN, stride};
    const std::size_t room = stride * header_.size.height;
    std::size_t needed = 0;
    // The size libjxl asks for is compared with the pixbuf's room before the pointer is handed
    // over, because the decoder writes through it directly.
    if (JxlDecoderImageOutBufferSize(dec, &format, &needed) != JXL_DEC_SUCCESS || needed > room ||
        JxlDecoderSetImageOutBuffer(dec, &format, gdk_pixbuf_get_pixels(p), room) !=
            JXL_DEC_SUCCESS) {
      return Fail("the JPEG XL decoder refused the pixbuf's pixels");
    }
    return {};
  }

  std::string_view file_;
  const JxlHeader& header_;
  JxlBasicInfo info_{};
  std::optional<PixbufPtr> pixbuf_;
};

}  // namespace

Result<PixbufPtr> DecodeJxlPixels(std::string_view file, const JxlHeader& header) {
  return FirstFrame(file, header).run();
}

}  // namespace tavrin
