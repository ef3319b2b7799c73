#pragma once
// Names and moves of the files a task writes beside its source.

#include <string>

#include "model/error.h"

namespace tavrin {

// The proposed path, or, when it is the source itself, the same with "_restored" before its
// extension. Nothing on disk is looked at.
std::string uniqueOutputPath(const std::string& proposed, const std::string& source);

// "stem (n).ext" for the path "stem.ext": the names a result is moved to, the first being the
// path itself (n = 1).
std::string numberedName(const std::string& path, int n);

// Flushes a file's data and its folder entry to disk.
Status syncFileAndFolder(const std::string& path);

}  // namespace tavrin
