#include "engine/photo_encoding.h"

#include "engine/failure_cause.h"
#include "engine/path_names.h"
#include "engine/pixel_record.h"
#include "engine/source_pixels.h"

namespace tavrin {

Result<EncodedPhoto> EncodePhoto(std::stop_token token, const std::string& source,
                                 std::string_view sourceBytes, int effort,
                                 JxlEncoderWorker& encoder, std::uint64_t budgetBytes) {
  if (HasPngExtension(source)) {
    Result<SourcePixels> pixels = DecodeSourcePixels(sourceBytes, budgetBytes);
    if (!pixels) return pixels.error();
    Result<std::string> stored = encoder.EncodePixels(*pixels, effort, JxlForm::Container, token);
    if (!stored) return stored.error();
    Result<std::string> digest = pixelDigest(pixels->width, pixels->height, pixels->channels(),
                                             pixels->bytesPerSample, pixels->samples);
    if (!digest) return digest.error();
    return EncodedPhoto{std::move(*stored), std::move(*digest)};
  }
  Result<std::string> transcoded = encoder.TranscodeJpeg(sourceBytes, effort, token);
  if (transcoded) return EncodedPhoto{std::move(*transcoded), {}};
  if (token.stop_requested()) return transcoded.error();
  // Its pixels alone would never give the JPEG's bytes back, so the source would have to stay
  // beside a result that is nearly always larger than it: not worth the encoder's time (half a
  // minute and a gigabyte for a 10 MP photo). A decode, far cheaper, tells a sound JPEG of a
  // kind the transcoder does not take from one no reader can show.
  const FailureReason fault = photoFault(sourceBytes);
  if (fault != FailureReason::Unknown) return Because(fault, transcoded.error());
  if (!DecodeSourcePixels(sourceBytes, budgetBytes)) return transcoded.error();
  return Because(FailureReason::JpegNotTranscodable, transcoded.error());
}

}  // namespace tavrin
