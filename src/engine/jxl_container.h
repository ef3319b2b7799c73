#pragma once
// Sorts a JXL file by what it was made from, and marks files made from PNGs.

#include <optional>
#include <string>
#include <string_view>

#include "model/error.h"

namespace tavrin {

enum JxlKind : int { JxlFromJpeg = 1, JxlFromPng = 2, JxlNative = 3 };

// Never fails: anything unreadable is native.
JxlKind InspectJxl(const std::string& path);
// The same for a file held in memory.
JxlKind InspectJxlBytes(std::string_view file);
// The payload of the first box of that type in the container file at path; nothing when there is
// none, when it is larger than `largest` bytes, or when the file cannot be read.
std::optional<std::string> ReadJxlBox(const std::string& path, std::string_view type,
                                      std::size_t largest);
// Whether the bytes start as a JXL does: a bare codestream or a container.
bool HasJxlSignature(std::string_view head);
// The same for a file's first bytes; false when it cannot be read.
bool StartsAsJxl(const std::string& path);

// Our box that marks a JXL made from a PNG: the marker, then what the PNG held beside its pixels.
inline constexpr std::string_view kPngProvenanceBox = "tvpn";
inline constexpr std::string_view kPngProvenanceMarker = "Tavrin:PNG";
std::string pngProvenanceBox(std::string_view metadata);

// Our box that holds the source's own file name (its base name, as bytes), so that a restore
// gives back the very name, letter case and extension spelling included.
inline constexpr std::string_view kSourceNameBox = "tvfn";

}  // namespace tavrin
