/*
 * Drives libjxl's decoder through its events and passes the rebuilt JPEG to the sink one buffer at
 * a time. The shorter overload only chooses the buffer sizes and calls the longer one. A
 * reconstruction event has to come before the full image event, or the JXL holds no JPEG to give
 * back.
 */
#include "engine/jpeg_rebuild.h"

#include <jxl/decode.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "engine/jxl_boxes.h"
#include "engine/jxl_decoder.h"

namespace tavrin {

Error UndecodableJxl(std::string_view jxlBytes, const char* otherwise) {
  // An empty list also comes from a bare codestream, so the container's first bytes are checked
  // too before the boxes are blamed.
  if (listJxlBoxes(jxlBytes).empty() &&
      jxlBytes.starts_with(std::string_view("\0\0\0\x0CJXL ", 8))) {
    return Fail("the JXL file is cut short or its boxes are damaged", FailureReason::Damaged);
  }
  return Fail(otherwise, FailureReason::Damaged);
}

Status RebuildJpeg(const std::stop_token& token, std::string_view jxlBytes, std::size_t pieceBytes,
                   std::size_t largestPiece, const JpegPieceSink& sink) {
  JxlDecoderPtr dec = startJxlDecoder(jxlBytes, JXL_DEC_JPEG_RECONSTRUCTION | JXL_DEC_FULL_IMAGE);
  if (!dec) return Fail("cannot start the JXL decoder");
  // At least one byte, because doubling a size of zero would never make room.
  std::vector<std::uint8_t> buffer(std::max<std::size_t>(pieceBytes, 1));
  // Releasing returns the bytes left unused: 65536 with 536 unused means 65000 were filled. It
  // also takes the buffer back from the decoder, so it must run before each resize or new
  // JxlDecoderSetJPEGBuffer call.
  auto filled = [&] { return buffer.size() - JxlDecoderReleaseJPEGBuffer(dec.get()); };
  auto piece = [&](std::size_t n) {
    return sink({reinterpret_cast<const char*>(buffer.data()), n});
  };
  bool reconstructing = false;
  while (true) {
    if (token.stop_requested()) return Fail("stopped");
    switch (JxlDecoderProcessInput(dec.get())) {
      case JXL_DEC_JPEG_RECONSTRUCTION:
        reconstructing = true;
        JxlDecoderSetJPEGBuffer(dec.get(), buffer.data(), buffer.size());
        break;
      case JXL_DEC_JPEG_NEED_MORE_OUTPUT: {
        // A piece the buffer cannot hold at all makes it grow; asking again for the same room
        // would never end.
        if (const std::size_t n = filled(); n > 0) {
          // The next piece overwrites this buffer, so the sink must use or copy the bytes before
          // it returns.
          if (Status s = piece(n); !s) return s;
        } else if (buffer.size() >= largestPiece) {
          return Fail("the JPEG cannot be rebuilt: the JXL's reconstruction data is damaged",
                      FailureReason::Damaged);
        } else {
          // Doubling stops at the limit: with 64 MiB allowed, 40 MiB grows to 64, not 80.
          buffer.resize(std::min(buffer.size() * 2, largestPiece));
        }
        JxlDecoderSetJPEGBuffer(dec.get(), buffer.data(), buffer.size());
        break;
      }
      case JXL_DEC_FULL_IMAGE:
        if (!reconstructing) return Fail("JXL carries no JPEG reconstruction data");
        // The last piece is whatever has been written since the buffer was last set.
        return piece(filled());
      case JXL_DEC_NEED_MORE_INPUT:
        return Fail("JXL file ends early", FailureReason::Damaged);
      default:
        return UndecodableJxl(
            jxlBytes, "the JPEG cannot be rebuilt: the JXL's reconstruction data is damaged");
    }
  }
}

Status RebuildJpeg(const std::stop_token& token, std::string_view jxlBytes,
                   const JpegPieceSink& sink) {
  constexpr std::size_t kLargestPiece = std::size_t{64} << 20;
  // A JXL of 1,000,000 bytes gets a buffer of 1,565,536.
  const std::size_t piece = jxlBytes.size() + jxlBytes.size() / 2 + 65536;
  return RebuildJpeg(token, jxlBytes, piece, kLargestPiece, sink);
}

}  // namespace tavrin
