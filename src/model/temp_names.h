#pragma once
// Names of this program's temporary files. Each carries the process that made it (its pid and
// start time), so a later run can tell the leftovers of a killed run from files in use.

#include <string>
#include <string_view>

namespace tavrin {

// Every temporary name contains this; scanning never takes such a file as input.
inline constexpr std::string_view kTempMarker = ".$temp$";

// base + ".$temp$" + "<pid>-<start time>" + ("-n" when n > 1) + ext.
std::string OwnTempName(std::string_view base, int n, std::string_view ext);

// True only for a name OwnTempName could have made (with no extension, ".jxl", ".jpg" or ".png")
// whose process is no longer running: no such pid, or a pid reused by a later process.
bool IsStaleTempName(std::string_view name);

// Removes the regular files in folder whose names IsStaleTempName accepts; nothing else.
void RemoveStaleTempFiles(const std::string& folder);

}  // namespace tavrin
