#pragma once
// A result left beside its source by an earlier run. It counts as the conversion only when it
// proves to give the source back; then nothing new is written.

#include <optional>
#include <stop_token>
#include <string>

#include "model/task.h"

namespace tavrin {

// The source's folder and stem with ".jxl" when compressing, or with ".jpg" or ".png" (as the JXL
// says) when restoring; empty when there is nothing to look for (a JXL made by neither).
std::string SiblingResultPath(const std::string& source, WorkflowMode mode);

struct EarlierResult {
  std::optional<std::string> proven;  // the file that proves to be the source's result
  // False for a JPEG whose result holds its pixels only: its own bytes cannot be rebuilt.
  bool sourceMayGo = false;
  // Why the file at the sibling name was not trusted, when no other name proved out.
  std::string distrusted;
};

// Looks at the sibling, then "stem (2).ext", "stem (3).ext", ... for as long as such names
// exist (another source of the same stem may hold the first).
EarlierResult FindProvenResult(std::stop_token token, const std::string& source, WorkflowMode mode);

}  // namespace tavrin
