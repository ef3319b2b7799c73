/*
 * Gives back the JPEG or PNG that a JXL stands for and checks the result before reporting success.
 * RestoreJxl reads the file, checks it against the memory budget and sends it down one of two
 * paths. A JPEG is written piece by piece as it is rebuilt, with its digest compared afterwards. A
 * PNG is decoded, compared with the JXL's record, encoded and proven in memory, and only then
 * written. Box payloads and decoder input are views of the JXL's bytes, which must therefore
 * outlive the whole restore.
 */
#include "engine/jxl_restore.h"

#include <jxl/decode.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>
#include <vector>

#include "engine/jpeg_rebuild.h"
#include "engine/jxl_boxes.h"
#include "engine/jxl_decoder.h"
#include "engine/picture_size.h"
#include "engine/pixel_record.h"
#include "engine/png_metadata.h"
#include "engine/png_writer.h"
#include "engine/regular_file.h"
#include "engine/result_proof.h"
#include "engine/sha256.h"
#include "model/sys_error.h"

namespace tavrin {

namespace {

Error stopped() {
  return Fail("restore stopped");
}

Status readBasicInfo(JxlDecoder* dec, JxlBasicInfo& info) {
  if (JxlDecoderGetBasicInfo(dec, &info) != JXL_DEC_SUCCESS)
    return Fail("JXL header cannot be read", FailureReason::Damaged);
  return {};
}

// Writes everything it is given to the output and keeps the SHA-256 of it.
class HashingWriter {
 public:
  // Keeps a reference, so the output must outlive the writer.
  explicit HashingWriter(const RestoreOutput& output) : output_(output) {}

  Status write(const std::uint8_t* data, std::size_t n) {
    // Hashed once and whole before the loop, which moves data and n forward as the system takes
    // the bytes in parts.
    sha_.add({reinterpret_cast<const char*>(data), n});
    written_ += static_cast<std::int64_t>(n);
    while (n > 0) {
      const ssize_t put = ::write(output_.fd, data, n);
      if (put < 0 && errno == EINTR) continue;
      // A write that takes 0 bytes sets no errno, so it is reported as an I/O error instead of
      // being tried for ever.
      if (put <= 0) return SysError("write", output_.path, put < 0 ? errno : EIO);
      data += put;
      n -= static_cast<std::size_t>(put);
    }
    return {};
  }
  std::int64_t written() const { return written_; }
  Result<std::string> digest() { return sha_.finish(); }

 private:
  const RestoreOutput& output_;
  Sha256 sha_;
  std::int64_t written_ = 0;
};

// Pieces reach the output before the digest can be known, so after an error the output may already
// hold some or all of a JPEG; only a success vouches for it.
Result<std::int64_t> rebuildJpeg(const std::stop_token& token, std::string_view jxlBytes,
                                 const RestoreOutput& output) {
  const std::vector<JxlBox> boxes = listJxlBoxes(jxlBytes);
  const JxlBox* recorded = findJxlBox(boxes, kJpegDigestBox);
  HashingWriter out(output);
  const JpegPieceSink write = [&](std::string_view p) {
    return out.write(reinterpret_cast<const std::uint8_t*>(p.data()), p.size());
  };
  if (Status rebuilt = RebuildJpeg(token, jxlBytes, write); !rebuilt) {
    // A stop also arrives as a failed rebuild, so the token decides which error the caller sees.
    return token.stop_requested() ? stopped() : rebuilt.error();
  }
  Result<std::string> digest = out.digest();
  if (!digest) return digest.error();
  // A JXL without a recorded digest passes on the rebuild's own success.
  if (recorded && recorded->payload != *digest) {
    return Fail(
        "rebuilt JPEG is not the original: its SHA-256 differs from the one "
        "recorded when it was compressed",
        FailureReason::Unproven);
  }
  return out.written();
}

// Gray has no primaries to compare. The rendering intent is left out on purpose of the match:
// colourChunk carries it over by itself.
bool isSrgb(const JxlColorEncoding& c) {
  return c.white_point == JXL_WHITE_POINT_D65 &&
         c.transfer_function == JXL_TRANSFER_FUNCTION_SRGB &&
         (c.color_space == JXL_COLOR_SPACE_GRAY ||
          (c.color_space == JXL_COLOR_SPACE_RGB && c.primaries == JXL_PRIMARIES_SRGB));
}

// What the JXL says about its colours: a named colour space, or an ICC profile of its own (the
// profile is also given, made up, for a named one).
struct ColourFacts {
  // Empty when the decoder cannot express the colours as named values, which is no error.
  std::optional<JxlColorEncoding> named;
  std::string icc;
};

// The named form is optional, but the ICC profile must be readable in either case, or the whole
// call fails.
Result<ColourFacts> colourFacts(JxlDecoder* dec) {
  ColourFacts facts;
  JxlColorEncoding encoding{};
  if (JxlDecoderGetColorAsEncodedProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                         &encoding) == JXL_DEC_SUCCESS) {
    facts.named = encoding;
  }
  // The decoder is asked for the size first, since it writes into a buffer the caller has already
  // sized.
  std::size_t size = 0;
  if (JxlDecoderGetICCProfileSize(dec, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &size) !=
      JXL_DEC_SUCCESS) {
    return Fail("JXL colour profile cannot be read");
  }
  facts.icc.resize(size);
  if (JxlDecoderGetColorAsICCProfile(dec, nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                     reinterpret_cast<std::uint8_t*>(facts.icc.data()),
                                     size) != JXL_DEC_SUCCESS) {
    return Fail("JXL colour profile cannot be read");
  }
  return facts;
}

// For a JXL made before its PNG's chunks travelled: the colour chunk that says what the JXL says,
// sRGB by name, anything else by its ICC profile.
Result<PngChunk> colourChunk(const ColourFacts& facts) {
  if (facts.named && isSrgb(*facts.named)) {
    // An sRGB chunk's data is one byte, the rendering intent, and libjxl numbers the intents as
    // PNG does: perceptual is 0.
    return PngChunk{"sRGB", std::string(1, static_cast<char>(facts.named->rendering_intent))};
  }
  return iccpChunk("ICC profile", facts.icc);
}

// The PNG colour types are 0 for gray, 2 for RGB, 4 for gray with alpha and 6 for RGB with alpha.
// The depth is rounded up to 8 or 16 by the deeper of colour and alpha: 4-bit gray gives 8, and
// 10-bit RGB gives 16.
PngLayout layoutOf(const JxlBasicInfo& info) {
  const bool alpha = info.alpha_bits != 0;
  const int colourType = info.num_color_channels == 1 ? (alpha ? 4 : 0) : (alpha ? 6 : 2);
  return {colourType, std::max(info.bits_per_sample, info.alpha_bits) <= 8 ? 8 : 16};
}

// What a PNG can hold: gray or RGB, with or without alpha, in whole integer samples.
Status requirePngShape(const JxlBasicInfo& info) {
  if (info.have_animation) return Fail("JXL is animated; a PNG holds one picture");
  if (info.exponent_bits_per_sample != 0 || info.bits_per_sample > 16 || info.alpha_bits > 16) {
    return Fail("JXL holds samples a PNG cannot (" + std::to_string(info.bits_per_sample) +
                " bits)");
  }
  // Alpha counts as an extra channel in JXL, so one is allowed with alpha and none without.
  // Premultiplied alpha is refused because PNG stores colour unmultiplied.
  const bool alpha = info.alpha_bits != 0;
  if (info.num_extra_channels > (alpha ? 1u : 0u) || info.alpha_premultiplied) {
    return Fail("JXL holds channels a PNG cannot");
  }
  return {};
}

// The pixels of a JXL made from a PNG, in the layout a PNG gives them back in, and its colours.
struct DecodedPng {
  // Its samples member is set only at the end of a pixel decode; after a header-only one it stays
  // unset, as does the vector below.
  PngPicture picture;
  std::vector<std::uint8_t> samples;
  JxlPngTraits traits;
  ColourFacts colour;
};

// The pixels are decoded only with a budget for them, which the decoder's own idea of the size
// must fit; without one, stops once the header and colours are known.
Result<DecodedPng> decodePng(const std::stop_token& token, std::string_view jxlBytes,
                             std::optional<std::uint64_t> pixelBudget) {
  const bool pixels = pixelBudget.has_value();
  // The events asked for are the ones the loop can meet: header, then colours, then, with a
  // budget, the buffer request and the full image. Each step relies on what the earlier one
  // stored.
  const int events =
      JXL_DEC_BASIC_INFO | JXL_DEC_COLOR_ENCODING | (pixels ? JXL_DEC_FULL_IMAGE : 0);
  JxlDecoderPtr dec = startJxlDecoder(jxlBytes, events);
  if (!dec) return Fail("cannot start the JXL decoder");
  DecodedPng out;
  JxlPixelFormat format{};
  int frames = 0;
  while (true) {
    if (token.stop_requested()) return stopped();
    switch (JxlDecoderProcessInput(dec.get())) {
      case JXL_DEC_BASIC_INFO: {
        JxlBasicInfo info{};
        if (Status read = readBasicInfo(dec.get(), info); !read) return read.error();
        if (Status shape = requirePngShape(info); !shape) return shape.error();
        if (pixels) {
          const PictureSize size{info.xsize, info.ysize};
          // Checked on the header's size, before the buffer for the pixels is made.
          if (Status fits = RequirePictureFits(size, PictureWork::Pixels, *pixelBudget); !fits) {
            return fits.error();
          }
        }
        out.traits.layout = layoutOf(info);
        out.picture.width = info.xsize;
        out.picture.height = info.ysize;
        out.picture.channels =
            static_cast<int>(info.num_color_channels) + (info.alpha_bits ? 1 : 0);
        out.picture.bitDepth = out.traits.layout.bitDepth;
        // Filled here for the buffer request later on: interleaved channels, with 16-bit samples
        // high byte first as PNG stores them.
        format = {static_cast<std::uint32_t>(out.picture.channels),
                  out.picture.bitDepth == 8 ? JXL_TYPE_UINT8 : JXL_TYPE_UINT16, JXL_BIG_ENDIAN, 0};
        break;
      }
      case JXL_DEC_COLOR_ENCODING: {
        Result<ColourFacts> colour = colourFacts(dec.get());
        if (!colour) return colour.error();
        out.colour = std::move(*colour);
        // A profile is noted only if the JXL has one of its own; the one libjxl makes up for a
        // named space is left out.
        out.traits.profile = out.colour.named ? std::string() : out.colour.icc;
        // The header came before the colours, so the traits are complete here and no pixel is
        // decoded.
        if (!pixels) return out;
        break;
      }
      case JXL_DEC_NEED_IMAGE_OUT_BUFFER: {
        std::size_t size = 0;
        if (JxlDecoderImageOutBufferSize(dec.get(), &format, &size) != JXL_DEC_SUCCESS) {
          return Fail("JXL decoder cannot deliver pixels for a PNG");
        }
        out.samples.resize(size);
        if (JxlDecoderSetImageOutBuffer(dec.get(), &format, out.samples.data(), size) !=
            JXL_DEC_SUCCESS) {
          return Fail("JXL decoder cannot deliver pixels for a PNG");
        }
        break;
      }
      case JXL_DEC_FULL_IMAGE:
        // Counted apart from the animation flag, which requirePngShape has already refused.
        if (++frames > 1) return Fail("JXL holds more than one frame; a PNG holds one");
        break;
      case JXL_DEC_SUCCESS:
        if (frames == 0) return Fail("JXL holds no picture");
        out.picture.samples = out.samples;
        return out;
      // The whole file was given at the start, so a wish for more input means that it was cut
      // short.
      case JXL_DEC_NEED_MORE_INPUT:
        return Fail("JXL file ends early", FailureReason::Damaged);
      default:
        return UndecodableJxl(jxlBytes, "JXL decoder cannot decode this file");
    }
  }
}

// What the JXL's record says of the pixels and chunks given back; nothing to say without one.
Status requireRecorded(std::string_view jxlBytes, const RestoredPixels& restored) {
  // The boxes are views into jxlBytes, so the payload stays readable for the whole function. No
  // record counts as agreement, while a record that cannot be read is an error, so damage does not
  // pass for absence.
  const std::vector<JxlBox> boxes = listJxlBoxes(jxlBytes);
  const JxlBox* box = findJxlBox(boxes, kPixelRecordBox);
  if (!box) return {};
  const std::optional<PixelRecord> recorded = readPixelRecord(box->payload);
  if (!recorded) return Fail("the JXL's record of its pixels is damaged", FailureReason::Damaged);
  Result<RecordDifference> differs = differenceFrom(*recorded, restored.picture, restored.extras);
  if (!differs) return differs.error();
  switch (*differs) {
    case RecordDifference::Pixels:
      return Fail("decoded pixels differ from those recorded when it was compressed",
                  FailureReason::Unproven);
    case RecordDifference::Chunks:
      return Fail("its chunks differ from those recorded when it was compressed",
                  FailureReason::Unproven);
    case RecordDifference::None:
      break;
  }
  return {};
}

// Nothing is written until the pixels match the record and the finished PNG has been proven, so a
// failure in those steps leaves the output untouched. The record is compared first because
// ProvenPng takes the restored pixels over and frees them.
Result<std::int64_t> rebuildPng(const std::stop_token& token, const std::string& jxlBytes,
                                const RestoreOutput& output, std::uint64_t budgetBytes) {
  Result<RestoredPixels> restored = RestorePixels(token, jxlBytes, budgetBytes);
  if (!restored) return restored.error();
  if (Status same = requireRecorded(jxlBytes, *restored); !same) return same.error();
  Result<std::string> png = ProvenPng(token, jxlBytes, std::move(*restored), budgetBytes);
  if (!png) return png.error();
  HashingWriter out(output);
  if (Status s = out.write(reinterpret_cast<const std::uint8_t*>(png->data()), png->size()); !s) {
    return s.error();
  }
  return out.written();
}

}  // namespace

Result<JxlPngTraits> readJxlPngTraits(std::string_view jxlBytes) {
  // An empty token never asks for a stop, and no budget means that only the header and colours are
  // read.
  Result<DecodedPng> decoded = decodePng({}, jxlBytes, std::nullopt);
  if (!decoded) return decoded.error();
  return std::move(decoded->traits);
}

// Joins the decoded pixels with the chunks kept in the JXL's boxes. Without a budget the samples
// stay empty, while the extras are still filled in.
Result<RestoredPixels> RestorePixels(const std::stop_token& token, std::string_view jxlBytes,
                                     std::optional<std::uint64_t> pixelBudget) {
  Result<DecodedPng> decoded = decodePng(token, jxlBytes, pixelBudget);
  if (!decoded) return decoded.error();
  Result<PngReturn> back = returnPngMetadata(listJxlBoxes(jxlBytes), decoded->traits);
  if (!back) return back.error();
  // Chunks that were recorded are given back as they are; only without them is a colour chunk made
  // from what the JXL says.
  if (!back->recorded) {
    Result<PngChunk> colour = colourChunk(decoded->colour);
    if (!colour) return colour.error();
    back->extras.beforeImage.push_back(std::move(*colour));
  }
  RestoredPixels restored{decoded->picture, std::move(decoded->samples), std::move(back->extras),
                          back->recorded};
  // Set again from the vector in its new home, so that the picture goes with the samples that
  // restored now owns.
  restored.picture.samples = restored.samples;
  return restored;
}

// Takes the restored pixels by value so that it can release them halfway; the caller has to move
// them in to gain from that.
Result<std::string> ProvenPng(const std::stop_token& token, std::string_view jxlBytes,
                              RestoredPixels restored, std::uint64_t budgetBytes) {
  Result<std::string> png = encodePng(restored.picture, restored.extras);
  if (!png) return png.error();
  // Swapping with an empty vector gives the memory back before the proof needs its own, where
  // clear() would keep it. From here on restored.picture must not be used for its samples.
  std::vector<std::uint8_t>().swap(restored.samples);  // the pixels are in the PNG now
  if (restored.chunksRecorded) {
    // Only chunks that came from the JXL's own record are held to the finished PNG; a colour chunk
    // made up here has nothing recorded to answer to.
    if (Status same = requireSameChunks(*png, restored.extras); !same) return same.error();
  }
  // The proof works from the JXL's bytes and the encoded PNG rather than from the samples just
  // freed, so it covers the encoding step too.
  if (Status proven = ProveJxlPixels(token, jxlBytes, *png, budgetBytes); !proven) {
    if (token.stop_requested()) return stopped();
    return Fail("restored PNG does not hold the JXL's pixels: " + proven.error().message,
                FailureReason::Unproven);
  }
  return png;
}

// Returns the number of bytes written. The kind is taken as given: JxlFromJpeg is rebuilt as a
// JPEG, and the others, native files included, become PNGs.
Result<std::int64_t> RestoreJxl(const std::stop_token& token, const std::string& jxlPath,
                                JxlKind kind, const RestoreOutput& output,
                                std::uint64_t budgetBytes) {
  Result<std::string> jxlBytes = readRegularFile(jxlPath, budgetBytes);
  if (!jxlBytes) return jxlBytes.error();
  const PictureWork work = kind == JxlFromJpeg ? PictureWork::Transcode : PictureWork::Pixels;
  // Comes before either path starts decoding, so a picture too large for the budget is refused
  // early; the JPEG path has no budget check of its own later.
  if (Status fits = CheckJxlFits(*jxlBytes, work, budgetBytes); !fits) return fits.error();
  if (kind == JxlFromJpeg) return rebuildJpeg(token, *jxlBytes, output);
  return rebuildPng(token, *jxlBytes, output, budgetBytes);
}

}  // namespace tavrin
