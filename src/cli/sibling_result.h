#pragma once
// The result a conversion of a source is named after, looked for beside the source on reruns.

#include <string>

#include "model/task.h"

namespace tavrin::cli {

// The source's folder and stem with ".jxl" when compressing, or with ".jpg" or ".png" (as the JXL
// says) when restoring; empty when there is nothing to look for (a JXL made by neither).
std::string SiblingResultPath(const std::string& source, WorkflowMode mode);

}  // namespace tavrin::cli
