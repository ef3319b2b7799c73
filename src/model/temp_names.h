#pragma once
// Names of this program's temporary files. Each carries the machine and the process that made it
// (its pid and start time), so a later run can tell the leftovers of a killed run from files in
// use, also in a folder that several machines share.

#include <chrono>
#include <string>
#include <string_view>

namespace tavrin {

// Every temporary name contains this; scanning never takes such a file as input.
inline constexpr std::string_view kTempMarker = ".$temp$";

// base + ".$temp$" + "h<host>-<pid>-<start time>" + ("-n" when n > 1) + ext, where host is eight
// hexadecimal digits derived from this machine's name.
std::string OwnTempName(std::string_view base, int n, std::string_view ext);

// A temporary left unchanged this long has no process writing it, wherever that process runs.
inline constexpr std::chrono::hours kAbandonedAfter{24};

// True only for a name OwnTempName could have made (with no extension, ".jxl", ".jpg" or ".png";
// earlier versions left out the host) that no running process can still be writing. One made on
// this machine is stale once its process has ended: no such pid, or a pid reused by a later
// process. Another machine's, or one naming no machine, is stale only when it has been unchanged
// for kAbandonedAfter: its process may be running elsewhere, where this machine cannot look.
bool IsStaleTempName(std::string_view name, std::chrono::seconds unchangedFor);

// Removes the regular files in folder whose names IsStaleTempName accepts, judging by the time of
// their last change (ctime); nothing else.
void RemoveStaleTempFiles(const std::string& folder);

}  // namespace tavrin
