#include "engine/source_records.h"

#include "engine/jxl_boxes.h"
#include "engine/jxl_container.h"
#include "engine/jxl_restore.h"
#include "engine/pixel_record.h"
#include "engine/sha256.h"
#include "engine/source_name.h"

namespace tavrin {

namespace {

// The record of a result made from pixels, once it carries `boxes`; nothing when its header
// cannot be read (the proof then judges the result).
std::string pixelRecord(std::string_view result, std::string_view boxes,
                        std::string_view pixelDigest) {
  std::string file(result);
  if (!insertJxlBoxes(file, boxes)) return {};
  Result<RestoredPixels> restored = RestorePixels({}, file, std::nullopt);
  if (!restored) return {};
  Result<std::string> chunks = chunkDigest(restored->extras);
  if (!chunks) return {};
  return pixelRecordBox({std::string(pixelDigest), std::move(*chunks)});
}

}  // namespace

Result<SourceRecords> sourceRecords(std::string_view source, std::string_view name, bool png,
                                    std::string_view result, std::string_view pixelDigest) {
  SourceRecords records;
  if (png) {
    Result<JxlPngTraits> traits = readJxlPngTraits(result);
    Result<PngCarriage> carriage =
        traits ? carryPngMetadata(source, *traits) : Result<PngCarriage>(traits.error());
    if (carriage) {
      records = {std::move(carriage->boxes), std::move(carriage->keepReason)};
    } else {
      // The proof judges the result; whatever it holds, the chunks did not travel.
      records.boxes = pngProvenanceBox("");
      records.keepReason =
          "its chunks cannot be carried in the JXL (" + carriage.error().message + ")";
    }
  } else if (InspectJxlBytes(result) != JxlFromJpeg) {
    records.keepReason = "its JXL holds the pixels only; the JPEG's own bytes cannot be rebuilt";
  } else {
    Sha256 sha;
    sha.add(source);
    Result<std::string> digest = sha.finish();
    if (!digest) return digest.error();
    records.boxes = makeJxlBox(kJpegDigestBox, *digest);
  }
  records.boxes += sourceNameBox(name);
  if (!pixelDigest.empty()) records.boxes += pixelRecord(result, records.boxes, pixelDigest);
  return records;
}

}  // namespace tavrin
