#pragma once
// What a fresh result must carry of its source beyond the picture, so that a restore can give
// back, and prove, everything the source held.

#include <string>
#include <string_view>

#include "model/error.h"

namespace tavrin {

// The boxes to add to the JXL result, made from the source (a PNG when png is set) whose base name
// is `name`: that name; for a JPEG rebuilt from reconstruction data, the original's SHA-256; for a
// PNG, the mark of its origin and every chunk beside its pixels; for a result made from pixels,
// the record of those pixels (pixelDigest) and of the chunks a restore writes around them.
// keepReason says why the source must stay even once the result is proven (a JPEG stored as
// pixels alone can never be given back byte for byte, a PNG chunk that cannot travel); empty when
// it may go.
struct SourceRecords {
  std::string boxes;
  std::string keepReason;
};
Result<SourceRecords> sourceRecords(std::string_view source, std::string_view name, bool png,
                                    std::string_view result, std::string_view pixelDigest);

}  // namespace tavrin
