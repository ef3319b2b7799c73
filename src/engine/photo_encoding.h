#pragma once
// A source photo turned into its JXL, in this process.

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

#include "engine/jxl_encoder.h"
#include "model/error.h"

namespace tavrin {

struct EncodedPhoto {
  std::string jxl;
  // The digest of the decoded pixels it stores (see pixel_record.h); empty for a JPEG.
  std::string pixelDigest;
};

// The photo's JXL, in memory, made by encoder. A JPEG is transcoded with its reconstruction data;
// one the transcoder refuses (cut short, unusual sampling, arithmetic coding…) fails with the
// reason its bytes show (Damaged, CmykJpeg, or JpegNotTranscodable when it decodes well): its
// pixels are not stored instead. A PNG's pixels are stored in a container, so that boxes can
// follow. Pixels are decoded only when the declared size fits budgetBytes.
Result<EncodedPhoto> EncodePhoto(std::stop_token token, const std::string& source,
                                 std::string_view sourceBytes, int effort,
                                 JxlEncoderWorker& encoder, std::uint64_t budgetBytes);

}  // namespace tavrin
