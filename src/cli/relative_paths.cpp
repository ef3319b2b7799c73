#include "cli/relative_paths.h"

#include <climits>
#include <cstdlib>

namespace tavrin::cli {

std::string RelativeToFolder(const std::string& path, const std::string& folder) {
  // Below the root every path is as short absolute as relative, and clearer.
  if (folder.empty() || folder == "/") return path;
  const std::string prefix = folder + "/";
  if (path.size() <= prefix.size() || path.compare(0, prefix.size(), prefix) != 0) return path;
  return path.substr(prefix.size());
}

std::string ResolvedWorkingFolder() {
  char resolved[PATH_MAX];
  return ::realpath(".", resolved) != nullptr ? std::string(resolved) : std::string();
}

}  // namespace tavrin::cli
