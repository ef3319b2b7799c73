#include "engine/scanner.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "engine/path_names.h"
#include "model/unique_fd.h"

namespace tavrin {

namespace {

bool isTempName(std::string_view base) {
  return base.find(kTempMarker) != std::string_view::npos;
}

std::optional<WorkflowMode> kindOf(std::string_view base) {
  if (HasJpegExtension(base) || HasPngExtension(base)) return ModeCompress;
  if (LowerExtension(base) == ".jxl") return ModeRestore;
  return std::nullopt;
}

std::optional<std::string> realPath(const std::string& path) {
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved) == nullptr) return std::nullopt;
  return std::string(resolved);
}

struct Entry {
  std::string name;
  bool folder;
};

// One open folder of the walk and the entries of it still to visit.
struct Level {
  UniqueFd fd;
  std::string prefix;  // ends with "/"
  std::vector<Entry> entries;
  std::size_t next = 0;
};

// Lists the open folder in byte-wise name order; an unlistable folder yields no entries.
std::vector<Entry> listFolder(int dirFd, const std::stop_token& stop) {
  std::vector<Entry> entries;
  UniqueFd listFd(::dup(dirFd));
  if (!listFd.valid()) return entries;
  DIR* dir = ::fdopendir(listFd.get());
  if (dir == nullptr) return entries;
  listFd.release();  // closed with the folder's stream
  while (const dirent* d = ::readdir(dir)) {
    if (stop.stop_requested()) break;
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
  return entries;
}

// One input as it resolved: a folder to walk or a file to offer.
struct Root {
  std::string path;  // absolute, folders resolved
  bool folder = false;
  std::int64_t size = 0;             // of a file
  WorkflowMode kind = ModeCompress;  // of a file
  bool overlaps = false;             // another input may reach the same paths
};

// Only inputs that lie in one another (or are given twice) can reach one path twice: a single
// walk never does. Those alone keep their paths in the seen set, so a large folder dropped on
// its own holds no second copy of every path.
void markOverlaps(std::vector<Root>& roots) {
  std::unordered_map<std::string_view, std::vector<std::size_t>> byPath;
  for (std::size_t i = 0; i < roots.size(); ++i) byPath[roots[i].path].push_back(i);
  for (auto& [path, same] : byPath)
    if (same.size() > 1)
      for (std::size_t i : same) roots[i].overlaps = true;
  const auto markWithin = [&](Root& root, std::string_view ancestor) {
    const auto found = byPath.find(ancestor);
    if (found == byPath.end()) return;
    for (std::size_t i : found->second) {
      if (!roots[i].folder) continue;
      roots[i].overlaps = true;
      root.overlaps = true;
    }
  };
  for (Root& root : roots) {
    if (root.path == "/") continue;
    markWithin(root, "/");
    for (std::size_t slash = root.path.find('/', 1); slash != std::string::npos;
         slash = root.path.find('/', slash + 1))
      markWithin(root, std::string_view(root.path).substr(0, slash));
  }
}

class Walk {
 public:
  Walk(ScanKinds kinds, std::stop_token stop, const ScanSink& sink)
      : kinds_(kinds), stop_(std::move(stop)), sink_(sink) {}

  bool stopped() const { return stop_.stop_requested(); }

  // The input as it resolves, if it is a folder or a file of a kind asked for.
  std::optional<Root> Resolve(const std::string& input) {
    const std::string clean = CleanPath(input);
    struct stat st;
    if (::stat(clean.c_str(), &st) != 0) {
      if (sink_.missing) sink_.missing(input);
      return std::nullopt;
    }
    if (S_ISDIR(st.st_mode)) {
      std::optional<std::string> folder = realPath(clean);
      if (!folder) return std::nullopt;
      return Root{.path = std::move(*folder), .folder = true};
    }
    const std::string_view base = BaseName(clean);
    if (isTempName(base)) return std::nullopt;
    const std::optional<WorkflowMode> kind = accepted(base);
    if (!kind) return std::nullopt;
    const std::optional<std::string> folder = resolvedFolderOf(clean);
    if (!folder) return std::nullopt;
    return Root{.path = JoinPath(*folder, base),
                .size = static_cast<std::int64_t>(st.st_size),
                .kind = *kind};
  }

  void Visit(Root& root) {
    if (root.folder) {
      walkFolder(root.path, root.overlaps);
    } else {
      offer(std::move(root.path), root.size, root.kind, root.overlaps);
    }
  }

 private:
  // The kind of a name if it is one asked for; names of no kind asked for are reported.
  std::optional<WorkflowMode> accepted(std::string_view base) {
    const std::optional<WorkflowMode> kind = kindOf(base);
    if (kind && (*kind == ModeCompress ? kinds_.compress : kinds_.restore)) return kind;
    if (sink_.passedOver) sink_.passedOver(base);
    return std::nullopt;
  }

  // Picked files mostly share a folder: resolve it once for all of them.
  std::optional<std::string> resolvedFolderOf(const std::string& clean) {
    std::string folder = FolderOf(clean);
    if (folder != lastFolder_) {
      lastResolved_ = realPath(folder);
      lastFolder_ = std::move(folder);
    }
    return lastResolved_;
  }

  void offer(std::string path, std::int64_t size, WorkflowMode kind, bool overlaps) {
    if (overlaps && !seen_.insert(path).second) return;
    sink_.found({std::move(path), size}, kind);
  }

  void walkFolder(const std::string& root, bool overlaps) {
    UniqueFd rootFd(::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!rootFd.valid()) return;
    std::vector<Level> stack;
    std::vector<Entry> entries = listFolder(rootFd.get(), stop_);
    stack.push_back({std::move(rootFd), root == "/" ? "/" : root + "/", std::move(entries)});
    while (!stack.empty() && !stop_.stop_requested()) {
      Level& level = stack.back();
      if (level.next == level.entries.size()) {
        stack.pop_back();
        continue;
      }
      const Entry& e = level.entries[level.next++];
      if (e.folder) {
        if (stack.size() > kMaxScanDepth) continue;
        UniqueFd sub(::openat(level.fd.get(), e.name.c_str(),
                              O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
        if (!sub.valid()) continue;
        std::vector<Entry> subEntries = listFolder(sub.get(), stop_);
        std::string prefix = level.prefix + e.name + "/";
        stack.push_back(
            {std::move(sub), std::move(prefix), std::move(subEntries)});  // level dangles
        continue;
      }
      if (isTempName(e.name)) continue;
      const std::optional<WorkflowMode> kind = accepted(e.name);
      if (!kind) continue;
      struct stat st;
      const bool ok = ::fstatat(level.fd.get(), e.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
      offer(level.prefix + e.name, ok ? static_cast<std::int64_t>(st.st_size) : 0, *kind, overlaps);
    }
  }

  const ScanKinds kinds_;
  const std::stop_token stop_;
  const ScanSink& sink_;
  std::unordered_set<std::string> seen_;
  std::string lastFolder_;
  std::optional<std::string> lastResolved_;
};

}  // namespace

bool isSupportedForMode(std::string_view path, WorkflowMode mode) {
  const std::optional<WorkflowMode> kind = kindOf(BaseName(path));
  return kind && *kind == (mode == ModeCompress ? ModeCompress : ModeRestore);
}

void WalkInputs(const std::vector<std::string>& paths, ScanKinds kinds, std::stop_token stop,
                const ScanSink& sink) {
  Walk walk(kinds, std::move(stop), sink);
  std::vector<Root> roots;
  for (const std::string& input : paths) {
    if (walk.stopped()) return;
    if (std::optional<Root> root = walk.Resolve(input)) roots.push_back(std::move(*root));
  }
  markOverlaps(roots);
  for (Root& root : roots) {
    if (walk.stopped()) return;
    walk.Visit(root);
  }
}

std::vector<DiscoveredFile> ScanInputs(const std::vector<std::string>& paths, WorkflowMode mode) {
  std::vector<DiscoveredFile> found;
  ScanSink sink;
  sink.found = [&](DiscoveredFile&& file, WorkflowMode) { found.push_back(std::move(file)); };
  const bool compress = mode == ModeCompress;
  WalkInputs(paths, {.compress = compress, .restore = !compress}, {}, sink);
  return found;
}

}  // namespace tavrin
