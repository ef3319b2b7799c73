#pragma once
// Files are found by their absolute paths (one file, one path); the report names those below the
// working folder relative to it, as the user typed them.
//   RelativeToFolder("/home/u/photos/a.jpg", "/home/u") == "photos/a.jpg"

#include <string>

namespace tavrin::cli {

// The path relative to `folder` when it lies below it (and `folder` is not the root); otherwise
// the path unchanged.
std::string RelativeToFolder(const std::string& path, const std::string& folder);

// The working folder with its links resolved; empty when it cannot be read.
std::string ResolvedWorkingFolder();

}  // namespace tavrin::cli
