#pragma once
// The extensions of the photos Tavrin compresses, lower case with the dot; any letter case of
// them is taken. Scans, pickers and thumbnails share them, so every way in accepts the same files.

#include <string_view>

namespace tavrin {

// Every spelling cameras and programs give a JPEG's name.
inline constexpr std::string_view kJpegExtensions[] = {".jpg", ".jpeg", ".jpe", ".jfif"};
inline constexpr std::string_view kPngExtension = ".png";

}  // namespace tavrin
