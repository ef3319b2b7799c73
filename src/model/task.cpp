/*
 * Builds the rows of the task lists from file paths and works out the paths and texts shown for
 * them. NewTaskItem passes the path through CleanPath once and cuts folder, name and extension
 * from that clean form. The TaskItem methods then answer from the current status, sizes and paths
 * at each call and cache nothing; only ResolvedPath also looks at the disk.
 */
#include "model/task.h"

#include <filesystem>
#include <vector>

#include "model/fixed_point.h"
#include "model/i18n.h"

namespace tavrin {

namespace {

// No empty, "." or ".." element and no separator at the end: nothing for CleanPath to do. The
// scanner hands over such paths only, a hundred thousand at a time.
bool isClean(std::string_view path) {
  if (path == "/") return true;
  if (path.empty() || path.back() == '/') return false;
  // Starts past the leading "/" of a rooted path, which would otherwise read as an empty first
  // element; "//a" still fails, as its element at 1 is empty. The last element sets start to size
  // + 1, which ends the loop.
  for (std::size_t start = path.front() == '/' ? 1 : 0; start <= path.size();) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    const std::string_view part = path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

std::string CleanPath(std::string_view path) {
  if (isClean(path)) return std::string(path);
  if (path.empty()) return ".";
  const bool rooted = path.front() == '/';
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string_view::npos) end = path.size();
    std::string_view part = path.substr(start, end - start);
    start = end + 1;
    if (part.empty() || part == ".") continue;
    // "a/../../b" becomes "../b": the first ".." removes "a", the second finds nothing to remove
    // and is kept. Under a root it is dropped instead, so "/../a" becomes "/a".
    if (part == "..") {
      if (!parts.empty() && parts.back() != "..") {
        parts.pop_back();
      } else if (!rooted) {
        parts.push_back(part);  // a relative path may climb above its start
      }
      continue;
    }
    parts.push_back(part);
  }
  std::string out = rooted ? "/" : "";
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i > 0) out += '/';
    out += parts[i];
  }
  // A relative path that cancels itself out, such as "a/..", leaves no parts and means the current
  // folder.
  return out.empty() ? "." : out;
}

TaskRef NewTaskItem(std::string_view path, std::int64_t size, WorkflowMode mode) {
  auto item = std::make_shared<TaskItem>();
  item->FilePath = CleanPath(path);
  const std::string& clean = item->FilePath;
  const std::size_t slash = clean.rfind('/');
  if (slash == std::string::npos) {
    item->FileName = clean;
    item->DirectoryPath = ".";
  } else {
    item->FileName = clean.substr(slash + 1);
    // The part of a clean path before a separator is clean itself.
    item->DirectoryPath = clean.substr(0, slash == 0 ? 1 : slash);
  }
  // "a.tar.gz" gives "GZ", without the dot; a name with no dot leaves Extension empty.
  const std::size_t dot = item->FileName.rfind('.');
  if (dot != std::string::npos) {
    for (char c : std::string_view(item->FileName).substr(dot + 1)) {
      item->Extension += (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    }
  }
  item->OriginalSize = size;
  item->Status = StatusPending;
  item->Mode = mode;
  return item;
}

namespace {
// A dot in front belongs to the name, so ".jpg" is its own stem.
std::string_view stemOf(std::string_view name) {
  const std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos || dot == 0 ? name : name.substr(0, dot);
}

// Does not follow links, so a dangling link still counts as an entry; ec keeps a failed lookup
// from throwing.
bool entryExists(const std::string& path) {
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::symlink_status(path, ec));
}
}  // namespace

std::string TaskItem::ResolvedPath() const {
  if (Status == StatusCompleted && !OutputPath.empty() && entryExists(OutputPath)) {
    return OutputPath;
  }
  // With the source gone, OutputPath is returned without a check that it exists.
  if ((FilePath.empty() || !entryExists(FilePath)) && !OutputPath.empty()) return OutputPath;
  return FilePath;
}

std::string TaskItem::FormattedOriginalSize(const Translator& tr) const {
  return FormatBytes(OriginalSize, tr);
}

std::string TaskItem::FormattedCompressedSize(const Translator& tr) const {
  return ResultKept() ? FormatBytes(CompressedSize, tr) : "\u2014";
}

std::string TaskItem::OtherOutputName() const {
  if (OutputPath.empty()) return {};
  const std::size_t slash = OutputPath.rfind('/');
  std::string name = slash == std::string::npos ? OutputPath : OutputPath.substr(slash + 1);
  // For "a.jpg", the result "a.jxl" has the expected stem and gives an empty string, while "a
  // (2).jxl" is returned.
  return stemOf(name) == stemOf(FileName) ? std::string() : name;
}

double TaskItem::SavingsRatio() const {
  return static_cast<double>(OriginalSize - CompressedSize) / static_cast<double>(OriginalSize);
}

std::string TaskItem::SavingsText(const Translator& tr) const {
  if (Status != StatusCompleted && Status != StatusSkipped) return "";
  if (Mode == ModeRestore) return Status == StatusCompleted ? tr.T("Table_LosslessBadge") : "";
  // These tests also keep SavingsRatio from dividing by zero. 1000 bytes cut to 375 give 0.625,
  // shown as 62.5 percent.
  const bool saved = OriginalSize > 0 && CompressedSize > 0 && CompressedSize < OriginalSize;
  if (Status == StatusSkipped || !saved) return tr.T("Table_AlreadyOptimal");
  return "\u2212" + FormatFixed(SavingsRatio() * 100.0, 1) + "%";
}

}  // namespace tavrin
