#pragma once
// The parts of a path the engine derives names from, taken lexically.

#include <string>
#include <string_view>

#include "model/photo_extensions.h"

namespace tavrin {

// Last element of the path.
std::string_view BaseName(std::string_view path);
// Everything before the last element ("." when there is none, "/" for the root).
std::string FolderOf(std::string_view path);
// From the last "." of the last element on, dot included, case kept; empty without a dot.
std::string_view ExtensionOf(std::string_view path);
// The base name without its extension.
std::string_view StemOf(std::string_view path);
std::string LowerExtension(std::string_view path);
bool HasPngExtension(std::string_view path);
// Any spelling of a JPEG's extension (kJpegExtensions), in any case.
bool HasJpegExtension(std::string_view path);
// folder/name; just name when the folder is "." or empty.
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace tavrin
