#include "engine/source_name.h"

#include <algorithm>

#include "engine/jxl_boxes.h"
#include "engine/path_names.h"
#include "model/temp_names.h"

namespace tavrin {

namespace {

// The longest file name Linux file systems take.
constexpr std::size_t kLongestName = 255;

// A name that restores a picture of that kind into its folder and nowhere else, and that no scan
// or clean-up takes for one of our temporary files.
bool fitToRestore(std::string_view name, JxlKind kind) {
  if (name.empty() || name.size() > kLongestName || name == "." || name == "..") return false;
  if (name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) return false;
  if (name.find(kTempMarker) != std::string_view::npos) return false;
  return kind == JxlFromPng ? HasPngExtension(name) : HasJpegExtension(name);
}

// Whether stem is `given`, or `given (n)` as a taken name makes it.
bool bearsStem(std::string_view stem, std::string_view given) {
  if (stem == given) return true;
  if (!stem.starts_with(given) || !stem.ends_with(')')) return false;
  std::string_view rest = stem.substr(given.size());
  if (!rest.starts_with(" (") || rest.size() < 4) return false;
  rest = rest.substr(2, rest.size() - 3);
  return std::all_of(rest.begin(), rest.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string sourceNameBox(std::string_view baseName) {
  return makeJxlBox(kSourceNameBox, baseName);
}

std::optional<std::string> RecordedSourceName(const std::string& jxlPath) {
  return ReadJxlBox(jxlPath, kSourceNameBox, kLongestName);
}

std::string RestoredName(const std::string& jxlPath, JxlKind kind) {
  const std::string_view stem = StemOf(jxlPath);
  if (const std::optional<std::string> recorded = RecordedSourceName(jxlPath)) {
    const std::string name = bearsStem(stem, StemOf(*recorded))
                                 ? *recorded
                                 : std::string(stem) + std::string(ExtensionOf(*recorded));
    if (fitToRestore(*recorded, kind) && fitToRestore(name, kind)) return name;
  }
  return std::string(stem) + (kind == JxlFromJpeg ? ".jpg" : ".png");
}

}  // namespace tavrin
