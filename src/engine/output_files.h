#pragma once
// Names and moves of the files a task writes beside its source.

#include <sys/stat.h>
#include <string>

#include "model/error.h"

namespace tavrin {

// The proposed path, or, when it is the source itself, the same with "_restored" before its
// extension. Nothing on disk is looked at.
std::string uniqueOutputPath(const std::string& proposed, const std::string& source);

// Creates, exclusively, the first free name of OwnTempName(stem, 1, ext), (stem, 2, ext), … in
// folder, so two tasks whose sources share folder and stem never write one temporary file, and an
// entry that is not ours is never overwritten. Returns the path now reserved for the caller.
Result<std::string> reserveTempPath(const std::string& folder, const std::string& stem,
                                    const std::string& ext);

// Gives the temporary file the source's permission bits and its access and modification times
// (to the nanosecond). Failures are ignored: the content is what was proven.
void copySourceAttributes(const std::string& temporary, const struct stat& source);

// "stem (n).ext" for the path "stem.ext": the names moveTempToFinal tries, the first being the
// path itself (n = 1).
std::string numberedName(const std::string& path, int n);

// Renames the temporary file to the final path without ever replacing an entry: when the name is
// taken, "stem (2).ext", "stem (3).ext", … are tried. Returns the path actually used.
Result<std::string> moveTempToFinal(const std::string& temporary, const std::string& final);

// Flushes a file's data and its folder entry to disk.
Status syncFileAndFolder(const std::string& path);

}  // namespace tavrin
