#include "engine/source_records.h"

#include "engine/jxl_boxes.h"
#include "engine/jxl_container.h"
#include "engine/jxl_restore.h"
#include "engine/sha256.h"
#include "engine/source_name.h"

namespace tavrin {

Result<SourceRecords> sourceRecords(std::string_view source, std::string_view name, bool png,
                                    std::string_view result) {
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
  return records;
}

}  // namespace tavrin
