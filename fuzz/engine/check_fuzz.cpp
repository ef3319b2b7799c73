// The check of a result from its bytes, and its reader of our records: whatever the bytes hold it
// ends in an outcome, and a file it calls intact restores to what its record says: the original
// JPEG's SHA-256, or a PNG of the recorded pixels.

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/jxl_boxes.h"
#include "engine/jxl_restore.h"
#include "engine/pixel_record.h"
#include "engine/result_check.h"
#include "engine/sha256.h"
#include "engine/source_pixels.h"
#include "fuzz_file.h"
#include "round_trip.h"

using namespace tavrin;

namespace {

// What the input's own reading of a pixel record gives, written back: the same box.
void readRecordBack(const std::string& payload) {
  const std::optional<PixelRecord> record = readPixelRecord(payload);
  if (!record) return;
  fuzz::require(pixelRecordBox(*record) == makeJxlBox(kPixelRecordBox, payload),
                "a record read is written back the same");
}

std::string sha256(const std::string& bytes) {
  Sha256 sha;
  sha.add(bytes);
  Result<std::string> digest = sha.finish();
  fuzz::require(digest.ok(), "a digest is made");
  return *digest;
}

// The pixels of a restored PNG, decoded as compression decodes a source.
std::string pixelsOf(const std::string& png) {
  const Result<SourcePixels> pixels = DecodeSourcePixels(png, fuzz::kBudget);
  fuzz::require(pixels.ok(), "a restored PNG decodes");
  const Result<std::string> digest = pixelDigest(pixels->width, pixels->height, pixels->channels(),
                                                 pixels->bytesPerSample, pixels->samples);
  fuzz::require(digest.ok(), "a digest is made");
  return *digest;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  readRecordBack(file);
  const CheckReport report = CheckResultBytes({}, file, fuzz::kBudget);
  if (report.verdict != CheckVerdict::Intact) return 0;

  const std::vector<JxlBox> boxes = listJxlBoxes(file);
  const JxlBox* jpeg = findJxlBox(boxes, kJpegDigestBox);
  const JxlBox* pixels = findJxlBox(boxes, kPixelRecordBox);
  fuzz::require(jpeg || pixels, "only a file with a record is intact");
  const std::string& path = fuzz::inputFile(file, ".jxl");
  if (jpeg) {
    fuzz::require(sha256(fuzz::restoredFrom(path, JxlFromJpeg)) == jpeg->payload,
                  "an intact JPEG result restores to its recorded SHA-256");
    return 0;
  }
  const std::optional<PixelRecord> record = readPixelRecord(pixels->payload);
  fuzz::require(record.has_value(), "an intact result's record reads");
  fuzz::require(pixelsOf(fuzz::restoredFrom(path, JxlFromPng)) == record->pixels,
                "an intact result restores to its recorded pixels");
  return 0;
}
