#pragma once
// Finds the codec tools beside the program, in known folders, or on the search path.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/error.h"

namespace tavrin {

// The name with a trailing ".exe" (any case) removed.
std::string platformToolName(std::string_view name);

// The folders searched before PATH, in order; empty when nothing is known.
std::vector<std::string> toolCandidates(std::string_view name,
                                        const std::optional<std::string>& exeDir,
                                        const std::optional<std::string>& workDir);

// Looked up again on every call, so a tool installed meanwhile is found: "cjxl not found" if none.
Result<std::string> ResolveToolPath(std::string_view name);

}  // namespace tavrin
