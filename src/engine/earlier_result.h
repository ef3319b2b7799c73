#pragma once
// A result left beside its source by an earlier run. It counts as the conversion only when it
// proves to give the source back; then nothing new is written, and the source may go only when a
// fresh conversion would have let it go: the result holds everything the source holds, its
// extended attributes (tags, rating, comment) included.

#include <cstdint>
#include <optional>
#include <stop_token>
#include <string>

#include "engine/picture_size.h"
#include "model/kept_reason.h"
#include "model/task.h"

namespace tavrin {

// Where a restore puts the JXL's picture (as its recorded name says), or where compressing puts
// the source's JXL: its folder and stem with ".jxl". Empty when there is nothing to look for (a
// JXL made by neither).
std::string SiblingResultPath(const std::string& source, WorkflowMode mode);

struct EarlierResult {
  std::optional<std::string> proven;  // the file that proves to be the source's result
  // Why the source must stay although its result is proven (None when it may go), and details.
  KeptReason keep = KeptReason::None;
  std::string keepDetails;
  // Why the file at the sibling name was not trusted, when no other name proved out.
  std::string distrusted;
};

// Looks at the sibling, then "stem (2).ext", "stem (3).ext", ... for as long as such names
// exist (another source of the same stem may hold the first). When restoring a JXL that records
// no name, a photo of its stem with any spelling of the extension, in any case, may be its
// result too. The proof holds a job's memory to budgetBytes, as a fresh conversion does.
EarlierResult FindProvenResult(std::stop_token token, const std::string& source, WorkflowMode mode,
                               std::uint64_t budgetBytes = JobMemoryBudget(1));

}  // namespace tavrin
