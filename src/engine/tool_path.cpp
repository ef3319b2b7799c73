/*
 * Turns a tool's name into the path of an executable file. ResolveToolPath strips the name with
 * platformToolName, has toolCandidates list full paths around the program's own folder and in the
 * fixed ones, and returns the first that TrustedToolPath accepts. Only when none passes does
 * searchPathVariable walk PATH, so a bundled tool wins over an installed one.
 */
#include "engine/tool_path.h"

#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>

namespace tavrin {

namespace fs = std::filesystem;

namespace {

// extraToolSearchPaths of this platform: where a bundled build keeps its binaries.
const std::vector<std::string>& extraToolSearchPaths() {
  static const std::vector<std::string> folders = {"/app/bin"};
  return folders;
}

// folder/tools/name and folder/apps/desktop/tools/name for folder and its ancestors, at most
// `levels` folders, the root being the last one added.
void addAncestorCandidates(std::vector<std::string>& out, fs::path folder, int levels,
                           std::string_view name) {
  // From /opt/tavrin/bin with 5 levels this visits /opt/tavrin/bin, /opt/tavrin, /opt and /, then
  // breaks at the root after adding its two paths. Nearer folders come first and so take
  // precedence.
  for (int i = 0; i < levels; ++i) {
    out.push_back((folder / "tools" / name).string());
    out.push_back((folder / "apps" / "desktop" / "tools" / name).string());
    const fs::path parent = folder.parent_path();
    if (parent == folder || folder == folder.root_path()) break;
    folder = parent;
  }
}

// The kernel's own link names the running binary, whatever argv[0] says. On failure toolCandidates
// goes on with the fixed folders alone.
std::optional<std::string> executableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  return exe.parent_path().string();
}

bool ownedByRootOrUs(const struct stat& st) {
  return st.st_uid == 0 || st.st_uid == ::geteuid();
}

bool writableByOthers(const struct stat& st) {
  return (st.st_mode & (S_IWGRP | S_IWOTH)) != 0;
}

// Nobody but root and us can change what the folder holds. Above the tool's own folder a shared
// folder is fine when it is sticky: others cannot rename or remove what is ours in it.
bool folderChainIsOurs(fs::path folder) {
  // `own` is true only for the first folder, the tool's own, where the sticky bit is no excuse. A
  // root-owned /tmp with mode 1777 therefore passes as an ancestor but not as the folder holding
  // the tool.
  for (bool own = true;; own = false) {
    struct stat st;
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || !ownedByRootOrUs(st)) {
      return false;
    }
    if (writableByOthers(st) && (own || (st.st_mode & S_ISVTX) == 0)) return false;
    if (folder == folder.root_path()) return true;
    folder = folder.parent_path();
  }
}

std::optional<std::string> searchPathVariable(const std::string& name) {
  const char* pathVar = std::getenv("PATH");
  if (pathVar == nullptr) return std::nullopt;
  std::string_view rest = pathVar;
  while (true) {
    const std::size_t colon = rest.find(':');
    // Without a further colon the position is npos, and substr then takes the whole rest as the
    // last entry.
    const std::string_view dir = rest.substr(0, colon);
    const std::string candidate = (dir.empty() ? std::string(".") : std::string(dir)) + "/" + name;
    struct stat st;
    if (::stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        ::access(candidate.c_str(), X_OK) == 0) {
      return candidate;
    }
    if (colon == std::string_view::npos) return std::nullopt;
    rest.remove_prefix(colon + 1);
  }
}

}  // namespace

std::string platformToolName(std::string_view name) {
  // "cjxl.EXE" becomes "cjxl". The length check keeps substr in range for shorter names, and the
  // unsigned char cast is needed because tolower is undefined for negative values.
  if (name.size() >= 4) {
    std::string tail(name.substr(name.size() - 4));
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".exe") name.remove_suffix(4);
  }
  return std::string(name);
}

std::vector<std::string> toolCandidates(std::string_view name,
                                        const std::optional<std::string>& exeDir) {
  std::vector<std::string> out;
  if (exeDir) {
    const fs::path d = *exeDir;
    out.push_back((d / "tools" / name).string());
    out.push_back((d / name).string());
    addAncestorCandidates(out, d, 5, name);
  }
  for (const std::string& folder : extraToolSearchPaths()) {
    out.push_back((fs::path(folder) / name).string());
  }
  return out;
}

std::optional<std::string> TrustedToolPath(const std::string& candidate) {
  char resolved[PATH_MAX];
  // Links are resolved first, so the checks below judge the real file and its real folders, and
  // the path returned is the one that was checked. A missing file ends here.
  if (::realpath(candidate.c_str(), resolved) == nullptr) return std::nullopt;
  struct stat st;
  if (::stat(resolved, &st) != 0 || !S_ISREG(st.st_mode) || ::access(resolved, X_OK) != 0 ||
      !ownedByRootOrUs(st) || writableByOthers(st) ||
      !folderChainIsOurs(fs::path(resolved).parent_path())) {
    return std::nullopt;
  }
  return std::string(resolved);
}

Result<std::string> ResolveToolPath(std::string_view requested) {
  const std::string name = platformToolName(requested);
  for (const std::string& candidate : toolCandidates(name, executableDir())) {
    // A refused candidate is passed over without an error, so a later one can still serve.
    if (std::optional<std::string> tool = TrustedToolPath(candidate)) return *tool;
  }
  if (auto found = searchPathVariable(name)) return *found;
  return Fail(name + " not found", FailureReason::ToolMissing);
}

}  // namespace tavrin
