#pragma once
// Sorts a JXL file by what it was made from, and marks files made from PNGs.

#include <string>

#include "model/error.h"

namespace tavrin {

enum JxlKind : int { JxlFromJpeg = 1, JxlFromPng = 2, JxlNative = 3 };

// Never fails: anything unreadable is native.
JxlKind InspectJxl(const std::string& path);

// Appends the 18-byte "tvpn" box to an existing container file; creates nothing.
Status AppendPngProvenanceBox(const std::string& path);

}  // namespace tavrin
