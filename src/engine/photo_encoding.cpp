#include "engine/photo_encoding.h"

#include "engine/path_names.h"
#include "engine/source_pixels.h"

namespace tavrin {

Result<std::string> EncodePhoto(std::stop_token token, const std::string& source,
                                std::string_view sourceBytes, int effort, JxlEncoderWorker& encoder,
                                std::uint64_t budgetBytes) {
  if (HasPngExtension(source)) {
    Result<SourcePixels> pixels = DecodeSourcePixels(sourceBytes, budgetBytes);
    if (!pixels) return pixels.error();
    return encoder.EncodePixels(*pixels, effort, JxlForm::Container, token);
  }
  Result<std::string> transcoded = encoder.TranscodeJpeg(sourceBytes, effort, token);
  if (transcoded || token.stop_requested()) return transcoded;
  // The reference encoder stores such a JPEG's pixels as a bare codestream, and so do we. CMYK
  // has no lossless place among a JXL's colours.
  Result<SourcePixels> pixels = DecodeSourcePixels(sourceBytes, budgetBytes);
  if (!pixels || pixels->colorChannels == 4) return transcoded.error();
  Result<std::string> stored = encoder.EncodePixels(*pixels, effort, JxlForm::Codestream, token);
  if (!stored && !token.stop_requested()) return transcoded.error();
  return stored;
}

}  // namespace tavrin
