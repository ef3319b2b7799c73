#pragma once
// Finds the codec tools shipped beside the program, in known folders, or on the search path.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/error.h"

namespace tavrin {

// The name with a trailing ".exe" (any case) removed.
std::string platformToolName(std::string_view name);

// The places searched before PATH, in order: the program's own folder tree, then known folders.
// Never the working folder: a batch started below a shared folder must not run what others put
// there.
std::vector<std::string> toolCandidates(std::string_view name,
                                        const std::optional<std::string>& exeDir);

// The candidate's real path when it may be run: an executable regular file owned by root or us,
// writable by nobody else, in folders only root or we can change (an ancestor shared with others
// must be sticky). Nothing otherwise.
std::optional<std::string> TrustedToolPath(const std::string& candidate);

// Looked up again on every call, so a tool installed meanwhile is found: "cjxl not found" if none.
Result<std::string> ResolveToolPath(std::string_view name);

}  // namespace tavrin
