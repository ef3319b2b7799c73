#pragma once
// What a fresh result must carry of its source beyond the picture, so that a restore can give
// back, and prove, everything the source held.

#include <string>

#include "engine/temp_file.h"
#include "model/error.h"

namespace tavrin {

// The boxes to add to the JXL written to result, made from source: for a JPEG rebuilt from
// reconstruction data, the original's SHA-256; for a PNG, the mark of its origin and every chunk
// beside its pixels. keepReason says why the source must stay even once the result is proven (a
// JPEG stored as pixels alone can never be given back byte for byte, a PNG chunk that cannot
// travel); empty when it may go.
struct SourceRecords {
  std::string boxes;
  std::string keepReason;
};
Result<SourceRecords> sourceRecords(const std::string& source, const TempFile& result);

}  // namespace tavrin
