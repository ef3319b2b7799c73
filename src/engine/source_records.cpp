#include "engine/source_records.h"

#include "engine/jxl_boxes.h"
#include "engine/jxl_container.h"
#include "engine/jxl_restore.h"
#include "engine/path_names.h"
#include "engine/regular_file.h"
#include "engine/sha256.h"

namespace tavrin {

Result<SourceRecords> sourceRecords(const std::string& source, const TempFile& result) {
  SourceRecords records;
  if (HasPngExtension(source)) {
    Result<std::string> png = readRegularFile(source);
    if (!png) return png.error();
    Result<std::string> jxl = readRegularFile(result.fdPath());
    if (!jxl) return jxl.error();
    Result<JxlPngTraits> traits = readJxlPngTraits(*jxl);
    Result<PngCarriage> carriage =
        traits ? carryPngMetadata(*png, *traits) : Result<PngCarriage>(traits.error());
    if (carriage) {
      records = {std::move(carriage->boxes), std::move(carriage->keepReason)};
    } else {
      // The proof judges the result; whatever it holds, the chunks did not travel.
      records.boxes = pngProvenanceBox("");
      records.keepReason =
          "its chunks cannot be carried in the JXL (" + carriage.error().message + ")";
    }
  } else if (InspectJxl(result.fdPath()) != JxlFromJpeg) {
    records.keepReason = "its JXL holds the pixels only; the JPEG's own bytes cannot be rebuilt";
  } else {
    Result<std::string> jpeg = readRegularFile(source);
    if (!jpeg) return jpeg.error();
    Sha256 sha;
    sha.add(*jpeg);
    Result<std::string> digest = sha.finish();
    if (!digest) return digest.error();
    records.boxes = makeJxlBox(kJpegDigestBox, *digest);
  }
  return records;
}

}  // namespace tavrin
