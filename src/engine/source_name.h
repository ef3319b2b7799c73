#pragma once
// The file name a result records of its source, and the name a restore gives back from it, so
// that a round trip returns the very name: letter case and extension spelling included.

#include <optional>
#include <string>
#include <string_view>

#include "engine/jxl_container.h"

namespace tavrin {

// Our box recording the source's base name.
std::string sourceNameBox(std::string_view baseName);

// The name recorded in the JXL at jxlPath, as it is; nothing without a record.
std::optional<std::string> RecordedSourceName(const std::string& jxlPath);

// The base name a restore of the JXL (of kind JxlFromJpeg or JxlFromPng) gives back. The
// recorded name, while the JXL still bears the stem it was given (or that stem numbered
// " (n)"); for a renamed JXL, its own stem with the recorded extension. Without a record fit
// for a file of that kind, today's name: its stem with ".jpg" or ".png".
std::string RestoredName(const std::string& jxlPath, JxlKind kind);

}  // namespace tavrin
