#include "engine/tool_path.h"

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
  for (int i = 0; i < levels; ++i) {
    out.push_back((folder / "tools" / name).string());
    out.push_back((folder / "apps" / "desktop" / "tools" / name).string());
    const fs::path parent = folder.parent_path();
    if (parent == folder || folder == folder.root_path()) break;
    folder = parent;
  }
}

std::optional<std::string> executableDir() {
  std::error_code ec;
  const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (ec || exe.empty()) return std::nullopt;
  return exe.parent_path().string();
}

std::optional<std::string> workingDir() {
  std::error_code ec;
  const fs::path cwd = fs::current_path(ec);
  if (ec || cwd.empty()) return std::nullopt;
  return cwd.string();
}

bool isNonFolderEntry(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

std::optional<std::string> searchPathVariable(const std::string& name) {
  const char* pathVar = std::getenv("PATH");
  if (pathVar == nullptr) return std::nullopt;
  std::string_view rest = pathVar;
  while (true) {
    const std::size_t colon = rest.find(':');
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
  if (name.size() >= 4) {
    std::string tail(name.substr(name.size() - 4));
    for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (tail == ".exe") name.remove_suffix(4);
  }
  return std::string(name);
}

std::vector<std::string> toolCandidates(std::string_view name,
                                        const std::optional<std::string>& exeDir,
                                        const std::optional<std::string>& workDir) {
  std::vector<std::string> out;
  if (exeDir) {
    const fs::path d = *exeDir;
    out.push_back((d / "tools" / name).string());
    out.push_back((d / name).string());
    addAncestorCandidates(out, d, 5, name);
  }
  if (workDir) addAncestorCandidates(out, fs::path(*workDir), 4, name);
  for (const std::string& folder : extraToolSearchPaths()) {
    out.push_back((fs::path(folder) / name).string());
  }
  return out;
}

Result<std::string> ResolveToolPath(std::string_view requested) {
  const std::string name = platformToolName(requested);
  for (const std::string& candidate : toolCandidates(name, executableDir(), workingDir())) {
    if (!isNonFolderEntry(candidate)) continue;
    std::error_code ec;
    const fs::path absolute = fs::absolute(candidate, ec);
    return ec ? candidate : absolute.string();
  }
  if (auto found = searchPathVariable(name)) return *found;
  return Fail(name + " not found", FailureReason::ToolMissing);
}

}  // namespace tavrin
