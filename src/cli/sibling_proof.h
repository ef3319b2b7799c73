#pragma once
// Whether a result found beside a source is one tavrin would have made from it: the rerun of a
// converted folder trusts such a result instead of converting again.

#include <stop_token>
#include <string>

#include "model/error.h"
#include "model/task.h"

namespace tavrin::cli {

// The file a conversion of `source` in `mode` would be named after (stem plus ".jxl" when
// compressing; ".jpg" or ".png", as the JXL says, when restoring); empty when there is none to
// look for (a native JXL).
std::string SiblingResultPath(const std::string& source, WorkflowMode mode);

// OK when `jxl` rebuilds `original` exactly: the same bytes for a JPEG transcode, the same
// pixels otherwise. The error says why not.
Status ProveSibling(std::stop_token token, const std::string& jxl, const std::string& original);

}  // namespace tavrin::cli
