/*
 * Splits paths at their last slash and last dot without touching the disk; extension and stem both
 * start from BaseName. The views returned point into the caller's path, which must outlive them.
 */
#include "engine/path_names.h"

namespace tavrin {

std::string_view BaseName(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string FolderOf(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string_view::npos) return ".";
  // Without this case "/a.png" would give an empty folder.
  if (slash == 0) return "/";
  return std::string(path.substr(0, slash));
}

std::string_view ExtensionOf(std::string_view path) {
  const std::string_view base = BaseName(path);
  const std::size_t dot = base.rfind('.');
  // Searching the base name alone ignores the dot in "a.d/b". A name like ".png" is all extension,
  // which leaves StemOf nothing.
  return dot == std::string_view::npos ? std::string_view{} : base.substr(dot);
}

std::string_view StemOf(std::string_view path) {
  const std::string_view base = BaseName(path);
  return base.substr(0, base.size() - ExtensionOf(base).size());
}

std::string LowerExtension(std::string_view path) {
  std::string ext(ExtensionOf(path));
  for (char& c : ext) {
    // ASCII letters only, whatever the locale.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return ext;
}

bool HasPngExtension(std::string_view path) {
  return LowerExtension(path) == kPngExtension;
}

bool HasJpegExtension(std::string_view path) {
  const std::string ext = LowerExtension(path);
  for (std::string_view known : kJpegExtensions) {
    if (ext == known) return true;
  }
  return false;
}

std::string JoinPath(std::string_view folder, std::string_view name) {
  if (folder.empty() || folder == ".") return std::string(name);
  std::string out(folder);
  // The root already ends in a slash: "/" and "a" give "/a".
  if (out.back() != '/') out += '/';
  out += name;
  return out;
}

}  // namespace tavrin
