// A compress round trip: a result that is proven and lets its source go restores the same JPEG
// bytes, or a PNG of the same pixels with the same chunks beside them.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/jxl_boxes.h"
#include "engine/jxl_container.h"
#include "engine/jxl_encoder.h"
#include "engine/photo_encoding.h"
#include "engine/picture_size.h"
#include "engine/source_records.h"
#include "engine/verifier.h"
#include "fuzz_file.h"
#include "round_trip.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool png = bytes.starts_with("\x89PNG\r\n\x1a\n");
  const Result<PictureSize> declared = ReadDeclaredSize(bytes);
  const PictureWork work = png ? PictureWork::Pixels : PictureWork::Transcode;
  if (!declared || !RequirePictureFits(*declared, work, fuzz::kBudget)) return 0;
  Result<EncodedPhoto> encoded =
      EncodePhoto({}, png ? "f.png" : "f.jpg", bytes, 1, ThreadEncoder(1), fuzz::kBudget);
  if (!encoded) return 0;
  std::string* jxl = &encoded->jxl;
  const Result<SourceRecords> records =
      sourceRecords(bytes, png ? "f.png" : "f.jpg", png, *jxl, encoded->pixelDigest);
  if (!records) return 0;
  if (!insertJxlBoxes(*jxl, records->boxes)) return 0;
  if (!VerifyCompression({}, bytes, *jxl, fuzz::kBudget) || !records->keepReason.empty()) return 0;

  const JxlKind kind = InspectJxlBytes(*jxl);
  fuzz::require(kind == (png ? JxlFromPng : JxlFromJpeg), "a deletable source's result says so");
  fuzz::requireSourceBack(bytes, fuzz::restoredFrom(fuzz::inputFile(*jxl, ".jxl"), kind), kind);
  return 0;
}
