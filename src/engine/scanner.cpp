#include "engine/scanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <unordered_set>

#include "engine/path_names.h"
#include "engine/unique_fd.h"

namespace tavrin {

namespace {

bool isTempName(std::string_view base) {
  return base.find(kTempMarker) != std::string_view::npos;
}

bool extensionAccepted(std::string_view base, WorkflowMode mode) {
  const std::string ext = LowerExtension(base);
  if (mode == ModeCompress) return ext == ".jpg" || ext == ".jpeg" || ext == ".png";
  return ext == ".jxl";
}

struct Entry {
  std::string name;
  bool folder;
};

// Calls onFile(path, dirFd, name) for every entry below the open folder that is not a folder,
// depth first in byte-wise name order. Folders that cannot be opened or listed add nothing.
template <typename OnFile>
void walkFolder(int dirFd, const std::string& prefix, OnFile& onFile) {
  const int listFd = ::dup(dirFd);
  if (listFd < 0) return;
  DIR* dir = ::fdopendir(listFd);
  if (dir == nullptr) {
    ::close(listFd);
    return;
  }
  std::vector<Entry> entries;
  while (const dirent* d = ::readdir(dir)) {
    const std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    bool folder = d->d_type == DT_DIR;
    if (d->d_type == DT_UNKNOWN) {
      struct stat st;
      folder = ::fstatat(dirFd, d->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({std::string(name), folder});
  }
  ::closedir(dir);
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.name < b.name; });
  for (const Entry& e : entries) {
    std::string path = prefix + e.name;
    if (!e.folder) {
      onFile(path, dirFd, e.name);
      continue;
    }
    UniqueFd sub(::openat(dirFd, e.name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    if (sub.valid()) walkFolder(sub.get(), path + "/", onFile);
  }
}

// Reads the metadata of one input path (links followed) and walks it if it is a folder.
// onFile(path, dirFd, name) sees folder entries; onSingle(path, stat) sees a path naming a file.
template <typename OnFile, typename OnSingle>
void visitInput(const std::string& input, OnFile& onFile, OnSingle& onSingle) {
  const std::string clean = CleanPath(input);
  struct stat st;
  if (::stat(clean.c_str(), &st) != 0) return;
  if (!S_ISDIR(st.st_mode)) {
    onSingle(clean, st);
    return;
  }
  UniqueFd dir(::open(clean.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!dir.valid()) return;
  const std::string prefix = clean == "." ? "" : clean == "/" ? "/" : clean + "/";
  walkFolder(dir.get(), prefix, onFile);
}

}  // namespace

bool isSupportedForMode(std::string_view path, WorkflowMode mode) {
  return extensionAccepted(BaseName(path), mode == ModeCompress ? ModeCompress : ModeRestore);
}

std::vector<DiscoveredFile> ScanInputs(const std::vector<std::string>& paths, WorkflowMode mode) {
  const WorkflowMode m = mode == ModeCompress ? ModeCompress : ModeRestore;
  std::vector<DiscoveredFile> found;
  std::unordered_set<std::string> seen;
  auto onFile = [&](std::string& path, int dirFd, const std::string& name) {
    if (isTempName(name) || !extensionAccepted(name, m)) return;
    if (!seen.insert(path).second) return;
    struct stat st;
    const bool ok = ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
    found.push_back({std::move(path), ok ? static_cast<std::int64_t>(st.st_size) : 0});
  };
  auto onSingle = [&](const std::string& path, const struct stat& st) {
    const std::string_view base = BaseName(path);
    if (isTempName(base) || !extensionAccepted(base, m)) return;
    if (!seen.insert(path).second) return;
    found.push_back({path, static_cast<std::int64_t>(st.st_size)});
  };
  for (const std::string& input : paths) visitInput(input, onFile, onSingle);
  return found;
}

std::pair<int, int> DetectSuggestedMode(const std::vector<std::string>& paths) {
  int compress = 0, restore = 0;
  auto count = [&](std::string_view base) {
    if (extensionAccepted(base, ModeCompress)) {
      ++compress;
    } else if (extensionAccepted(base, ModeRestore)) {
      ++restore;
    }
  };
  auto onFile = [&](const std::string&, int, const std::string& name) {
    if (!isTempName(name)) count(name);
  };
  auto onSingle = [&](const std::string& path, const struct stat&) { count(BaseName(path)); };
  for (const std::string& input : paths) visitInput(input, onFile, onSingle);
  return {compress, restore};
}

}  // namespace tavrin
