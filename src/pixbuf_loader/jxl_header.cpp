/*
 * Walks libjxl's events over the first bytes of a file and stops at the colour encoding, before
 * any pixels. The signature is judged first, so foreign bytes fail without a decoder being
 * started. Basic info then gives size, orientation and alpha, and the colour encoding that follows
 * it gives the profile and ends the loop. Running out of input is an empty result while more bytes
 * may come, and damage once `complete` is set.
 */
#include "pixbuf_loader/jxl_header.h"

#include <jxl/decode.h>
#include <jxl/decode_cxx.h>

#include "engine/jxl_decoder.h"

namespace tavrin {
namespace {

bool isSrgb(const JxlColorEncoding& c) {
  return c.color_space == JXL_COLOR_SPACE_RGB && c.white_point == JXL_WHITE_POINT_D65 &&
         c.primaries == JXL_PRIMARIES_SRGB && c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB;
}

// The profile of the decoded pixels when a pixbuf needs one. Pixels kept in XYB are asked for
// in sRGB (see jxl_pixels), so they need none.
std::string pixelProfile(JxlDecoder* dec, const JxlBasicInfo& info) {
  if (!info.uses_original_profile || info.num_color_channels != 3) return {};
  JxlColorEncoding encoding{};
  // The encoded form is a handful of enum values, so sRGB is recognised here without building an
  // ICC profile. When libjxl cannot describe the colours that way, or they are another space, the
  // ICC bytes are fetched below.
  if (JxlDecoderGetColorAsEncodedProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &encoding) ==
          JXL_DEC_SUCCESS &&
      isSrgb(encoding)) {
    return {};
  }
  size_t size = 0;
  if (JxlDecoderGetICCProfileSize(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA, &size) !=
      JXL_DEC_SUCCESS) {
    return {};
  }
  std::string icc(size, '\0');
  if (JxlDecoderGetColorAsICCProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_DATA,
                                     reinterpret_cast<std::uint8_t*>(icc.data()),
                                     icc.size()) != JXL_DEC_SUCCESS) {
    return {};
  }
  return icc;
}

}  // namespace

Result<std::optional<JxlHeader>> ReadJxlHeader(std::string_view bytes, bool complete,
                                               std::uint64_t budgetBytes) {
  switch (JxlSignatureCheck(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())) {
    case JXL_SIG_NOT_ENOUGH_BYTES:
      // Later bytes may still complete the signature, as after a lone 0xFF.
      if (!complete) return std::optional<JxlHeader>{};
      return Fail("the file is too short to be a JPEG XL picture", FailureReason::Damaged);
    case JXL_SIG_CODESTREAM:
    case JXL_SIG_CONTAINER:
      break;
    default:
      return Fail("not a JPEG XL picture");
  }
  JxlDecoderPtr dec = startJxlDecoder(bytes, JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING, complete);
  if (!dec) return Fail("cannot start the JXL decoder");
  JxlHeader header;
  // Declared outside the loop because the colour encoding event reads what the basic info event
  // stored.
  JxlBasicInfo info{};
  while (true) {
    switch (JxlDecoderProcessInput(dec.get())) {
      case JXL_DEC_BASIC_INFO:
        if (JxlDecoderGetBasicInfo(dec.get(), &info) != JXL_DEC_SUCCESS) {
          return Fail("the JPEG XL header cannot be read", FailureReason::Damaged);
        }
        header.size = {info.xsize, info.ysize};
        if (Status s = RequirePictureFits(header.size, PictureWork::Pixels, budgetBytes); !s) {
          return s.error();
        }
        header.orientation = static_cast<int>(info.orientation);
        header.alpha = info.alpha_bits > 0;
        break;
      case JXL_DEC_COLOR_ENCODING:
        header.icc = pixelProfile(dec.get(), info);
        return std::optional<JxlHeader>(std::move(header));
      case JXL_DEC_NEED_MORE_INPUT:
        if (!complete) return std::optional<JxlHeader>{};
        return Fail("the JPEG XL file ends inside its header", FailureReason::Damaged);
      default:
        return Fail("the JPEG XL header is damaged", FailureReason::Damaged);
    }
  }
}

}  // namespace tavrin
