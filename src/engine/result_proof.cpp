/*
 * Proves that a JXL gives back its source, with both held in memory. ProveJxlAgainstSource reads
 * the two files and ProveJxlBytes picks the proof: a JXL made from a JPEG is rebuilt and compared
 * byte by byte, any other is decoded and compared pixel by pixel. For pixels the source is decoded
 * whole first, then libjxl hands its output in segments to a PixelComparer, which notes the first
 * difference. The verdict falls when the frame is complete, and success needs exactly one matching
 * frame of full size.
 */
#include "engine/result_proof.h"

#include <jxl/decode.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/jpeg_rebuild.h"
#include "engine/jxl_container.h"
#include "engine/jxl_decoder.h"
#include "engine/regular_file.h"
#include "engine/source_pixels.h"

namespace tavrin {

namespace {

Error stopped() {
  return Fail("check stopped");
}

// Compares what the decoder rebuilds, piece by piece, with the source.
Status proveJpegBytes(std::stop_token token, std::string_view jxlBytes, std::string_view source) {
  // Source bytes matched so far. It never passes source.size(), so the subtraction in the callback
  // cannot wrap.
  std::size_t offset = 0;
  // Room for the source and one byte more: a rebuilt JPEG that needs more is not the source, and
  // the decoder is never asked to go on into a second piece, which it does slowly.
  const std::size_t room = source.size() + 1;
  const Status rebuilt = RebuildJpeg(token, jxlBytes, room, room, [&](std::string_view p) {
    // Also keeps std::mismatch inside the source: with 100 source bytes and offset 90, a piece of
    // 11 is refused because only 10 are left.
    if (p.size() > source.size() - offset) {
      return Status(Fail("rebuilt JPEG is longer than the source (" +
                         std::to_string(source.size()) + " bytes)"));
    }
    const auto [want, got] = std::mismatch(p.begin(), p.end(), source.begin() + offset);
    if (want != p.end()) {
      return Status(Fail("rebuilt JPEG differs from the source at byte " +
                         std::to_string(offset + static_cast<std::size_t>(want - p.begin()))));
    }
    offset += p.size();
    return Status();
  });
  // A stop outranks whatever the rebuild returned, so an interrupted rebuild is not taken for a
  // failed proof.
  if (token.stop_requested()) return stopped();
  // Our own result failing to decode says nothing about the source.
  if (!rebuilt) return Fail(rebuilt.error().message, FailureReason::Unproven);
  // All bytes delivered have matched by now, so only a rebuilt JPEG that ended early is left to
  // catch.
  if (offset == source.size()) return {};
  return Fail("rebuilt JPEG has " + std::to_string(offset) + " bytes, the source " +
              std::to_string(source.size()));
}

// Receives decoded pixels row segment by row segment and compares them with the source's.
struct PixelComparer {
  // Held by reference: the decoded source must outlive the comparer.
  const SourcePixels& source;
  int channels;      // per decoded pixel
  bool opaqueAlpha;  // the source has no alpha: the decoded one must be fully opaque
  // Pixels received, counted even after a difference; the caller checks the total against the
  // picture's area.
  std::uint64_t delivered = 0;
  bool differs = false;
  // The first difference in order of delivery; later segments are no longer compared.
  std::size_t firstX = 0, firstY = 0;

  void take(std::size_t x, std::size_t y, std::size_t n, const std::uint8_t* pixels) {
    delivered += n;
    if (differs) return;
    const std::size_t bytes = static_cast<std::size_t>(source.bytesPerSample);
    // Must come before the pointer below is formed, since a segment outside the picture would read
    // beyond the source's samples.
    if (y >= source.height || x + n > source.width) return mark(x, y);
    const std::uint8_t* want =
        &source.samples[source.rowBytes() * y + x * source.channels() * bytes];
    // Both sides have the same layout here, so a whole segment is compared at once. On a mismatch
    // the loop below goes through it again to find the pixel.
    if (!opaqueAlpha) {
      const std::size_t span = n * static_cast<std::size_t>(channels) * bytes;
      if (std::memcmp(want, pixels, span) == 0) return;
    }
    // The two steps differ when only the decoded side has alpha. For an 8-bit RGB source, want
    // moves by 3 bytes and pixels by 4, and the fourth byte must be 0xFF; at 16 bits both alpha
    // bytes must be.
    const std::size_t colour = static_cast<std::size_t>(source.channels()) * bytes;
    const std::size_t stride = static_cast<std::size_t>(channels) * bytes;
    for (std::size_t i = 0; i < n; ++i, want += colour, pixels += stride) {
      const bool alphaOpaque =
          !opaqueAlpha ||
          std::all_of(pixels + colour, pixels + stride, [](std::uint8_t b) { return b == 0xFF; });
      if (std::memcmp(want, pixels, colour) != 0 || !alphaOpaque) return mark(x + i, y);
    }
  }
  void mark(std::size_t x, std::size_t y) {
    differs = true;
    firstX = x;
    firstY = y;
  }
  static void callback(void* self, std::size_t x, std::size_t y, std::size_t n, const void* p) {
    static_cast<PixelComparer*>(self)->take(x, y, n, static_cast<const std::uint8_t*>(p));
  }
};

// Why the decoded picture cannot equal the source, judged from the JXL's header alone.
Status shapesAgree(const JxlBasicInfo& info, const SourcePixels& source) {
  const std::string depth = std::to_string(source.bytesPerSample * 8);
  if (info.xsize != source.width || info.ysize != source.height) {
    return Fail("decoded picture is " + std::to_string(info.xsize) + "x" +
                std::to_string(info.ysize) + ", the source " + std::to_string(source.width) + "x" +
                std::to_string(source.height));
  }
  if (info.have_animation) return Fail("JXL is animated; the source is a still picture");
  if (source.colorChannels != 1 && source.colorChannels != 3) {
    return Fail("source has " + std::to_string(source.colorChannels) + " colour channels");
  }
  // The opposite case passes: a gray JXL of a colour source is decoded to the source's channel
  // count, and the pixels decide.
  if (info.num_color_channels > static_cast<std::uint32_t>(source.colorChannels)) {
    return Fail("decoded picture has colour, the source is gray");
  }
  // Floating-point samples are refused, and so are 16-bit ones for an 8-bit source. Fewer bits
  // than the source's are let through to the pixel comparison.
  if (info.exponent_bits_per_sample != 0 ||
      info.bits_per_sample > static_cast<std::uint32_t>(source.bytesPerSample * 8)) {
    return Fail("decoded picture has finer samples than the source's " + depth + " bits");
  }
  // The decoding tool refuses to write such a file back to PNG, so it would be a one-way trip.
  if (info.alpha_bits != 0 && info.alpha_bits != info.bits_per_sample) {
    return Fail("JXL keeps alpha at " + std::to_string(info.alpha_bits) + " bits and colour at " +
                std::to_string(info.bits_per_sample) + " bits; it cannot be restored as it was");
  }
  return {};
}

}  // namespace

Status ProveJxlPixels(std::stop_token token, std::string_view jxlBytes,
                      std::string_view pictureBytes, std::uint64_t budgetBytes) {
  Result<SourcePixels> pixels = DecodeSourcePixels(pictureBytes, budgetBytes);
  if (!pixels) return pixels.error();
  if (token.stop_requested()) return stopped();

  JxlDecoderPtr dec = startJxlDecoder(jxlBytes, JXL_DEC_BASIC_INFO | JXL_DEC_FULL_IMAGE);
  if (!dec) return Fail("cannot start the JXL decoder");
  JxlBasicInfo info{};
  std::optional<PixelComparer> compare;
  JxlPixelFormat format{};
  int frames = 0;
  while (true) {
    // A stop is noticed between decoder events, not inside one call.
    if (token.stop_requested()) return stopped();
    switch (JxlDecoderProcessInput(dec.get())) {
      case JXL_DEC_BASIC_INFO: {
        if (JxlDecoderGetBasicInfo(dec.get(), &info) != JXL_DEC_SUCCESS) {
          return Fail("JXL header cannot be read");
        }
        if (Status s = shapesAgree(info, *pixels); !s) return s;
        // Alpha on either side calls for an alpha channel. If only the source has it, libjxl fills
        // in opaque alpha, so the proof holds only for a source that is opaque throughout.
        const bool alpha = pixels->alpha || info.alpha_bits > 0;
        const int channels = pixels->colorChannels + (alpha ? 1 : 0);
        // Byte order matters because samples are compared with memcmp; for 8-bit samples it has no
        // effect.
        format = {static_cast<std::uint32_t>(channels),
                  pixels->bytesPerSample == 2 ? JXL_TYPE_UINT16 : JXL_TYPE_UINT8, JXL_BIG_ENDIAN,
                  0};
        // The decoder keeps the address of this object as the callback's opaque pointer, so it
        // must stay in place until the loop ends.
        compare.emplace(PixelComparer{*pixels, channels, alpha && !pixels->alpha});
        break;
      }
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER:
        if (!compare || JxlDecoderSetImageOutCallback(dec.get(), &format, &PixelComparer::callback,
                                                      &*compare) != JXL_DEC_SUCCESS) {
          return Fail("JXL decoder cannot deliver pixels in the source's layout");
        }
        break;
      case JXL_DEC_FULL_IMAGE:
        if (++frames > 1) return Fail("JXL holds more than one frame; the source holds one");
        if (compare->differs) {
          return Fail("decoded pixels differ from the source at x=" +
                      std::to_string(compare->firstX) + ", y=" + std::to_string(compare->firstY));
        }
        // Only delivered pixels are compared, so a missing segment would otherwise go unnoticed.
        // The product is taken in 64 bits so that large sizes do not overflow.
        if (compare->delivered != std::uint64_t{pixels->width} * pixels->height) {
          return Fail("JXL decoder delivered too few pixels");
        }
        break;
      case JXL_DEC_SUCCESS:
        if (frames == 0) return Fail("JXL holds no picture");
        return {};
      // The decoder was given the whole file at the start, so a request for more means that it is
      // cut short.
      case JXL_DEC_NEED_MORE_INPUT:
        return Fail("JXL file ends early");
      default:
        return Fail("JXL decoder cannot decode this file");
    }
  }
}

Status ProveJxlBytes(std::stop_token token, std::string_view sourceBytes,
                     const std::string& jxlBytes, std::uint64_t budgetBytes) {
  const bool fromJpeg = InspectJxlBytes(jxlBytes) == JxlFromJpeg;
  // An unreadable header is left to the decoder, which says what is wrong with it.
  if (Result<PictureSize> declared = ReadJxlDeclaredSize(jxlBytes); declared) {
    // The kind of work matters to the budget test, which runs before either proof decodes
    // anything.
    const PictureWork work = fromJpeg ? PictureWork::Transcode : PictureWork::Pixels;
    if (Status fits = RequirePictureFits(*declared, work, budgetBytes); !fits) return fits;
  }
  if (fromJpeg) return proveJpegBytes(token, jxlBytes, sourceBytes);
  return ProveJxlPixels(token, jxlBytes, sourceBytes, budgetBytes);
}

Status ProveJxlAgainstSource(std::stop_token token, const std::string& source,
                             const std::string& jxl, std::uint64_t budgetBytes) {
  Result<std::string> jxlBytes = readRegularFile(jxl, budgetBytes);
  if (!jxlBytes) return jxlBytes.error();
  if (jxlBytes->empty()) return Fail("JXL file " + jxl + " is empty");
  Result<std::string> sourceBytes = readRegularFile(source, budgetBytes);
  if (!sourceBytes) return sourceBytes.error();
  return ProveJxlBytes(token, *sourceBytes, *jxlBytes, budgetBytes);
}

}  // namespace tavrin
