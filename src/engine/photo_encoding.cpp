#include "engine/photo_encoding.h"

#include "engine/path_names.h"
#include "engine/pixel_record.h"
#include "engine/source_pixels.h"

namespace tavrin {

namespace {

Result<EncodedPhoto> storePixels(std::stop_token token, const SourcePixels& pixels, int effort,
                                 JxlForm form, JxlEncoderWorker& encoder) {
  Result<std::string> stored = encoder.EncodePixels(pixels, effort, form, token);
  if (!stored) return stored.error();
  Result<std::string> digest = pixelDigest(pixels.width, pixels.height, pixels.channels(),
                                           pixels.bytesPerSample, pixels.samples);
  if (!digest) return digest.error();
  return EncodedPhoto{std::move(*stored), std::move(*digest)};
}

}  // namespace

Result<EncodedPhoto> EncodePhoto(std::stop_token token, const std::string& source,
                                 std::string_view sourceBytes, int effort,
                                 JxlEncoderWorker& encoder, std::uint64_t budgetBytes) {
  if (HasPngExtension(source)) {
    Result<SourcePixels> pixels = DecodeSourcePixels(sourceBytes, budgetBytes);
    if (!pixels) return pixels.error();
    return storePixels(token, *pixels, effort, JxlForm::Container, encoder);
  }
  Result<std::string> transcoded = encoder.TranscodeJpeg(sourceBytes, effort, token);
  if (transcoded) return EncodedPhoto{std::move(*transcoded), {}};
  if (token.stop_requested()) return transcoded.error();
  // The reference encoder stores such a JPEG's pixels as a bare codestream, and so do we. CMYK
  // has no lossless place among a JXL's colours.
  Result<SourcePixels> pixels = DecodeSourcePixels(sourceBytes, budgetBytes);
  if (!pixels || pixels->colorChannels == 4) return transcoded.error();
  Result<EncodedPhoto> stored = storePixels(token, *pixels, effort, JxlForm::Codestream, encoder);
  if (!stored && !token.stop_requested()) return transcoded.error();
  return stored;
}

}  // namespace tavrin
