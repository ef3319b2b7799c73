/*
 * Builds result names by string work alone, putting a suffix before the extension, and makes a
 * written file durable through fsync.
 */
#include "engine/output_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/path_names.h"
#include "model/sys_error.h"
#include "model/unique_fd.h"

namespace tavrin {

namespace {

Status syncPath(const std::string& path, int flags) {
  UniqueFd fd(::open(path.c_str(), flags | O_CLOEXEC));
  if (!fd.valid()) return SysError("open", path, errno);
  if (::fsync(fd.get()) != 0) return SysError("fsync", path, errno);
  return {};
}

}  // namespace

std::string numberedName(const std::string& path, int n) {
  if (n == 1) return path;
  const std::string_view ext = ExtensionOf(path);
  // For "a/b.jpg" and 2, the 4 bytes of ".jpg" are cut off and put back after the number: "a/b
  // (2).jpg".
  return path.substr(0, path.size() - ext.size()) + " (" + std::to_string(n) + ")" +
         std::string(ext);
}

std::string uniqueOutputPath(const std::string& proposed, const std::string& source) {
  if (proposed != source) return proposed;  // paths on this platform compare byte for byte
  const std::string_view ext = ExtensionOf(proposed);
  return proposed.substr(0, proposed.size() - ext.size()) + "_restored" + std::string(ext);
}

Status syncFileAndFolder(const std::string& path) {
  if (Status file = syncPath(path, O_RDONLY); !file) return file;
  // Syncing a file does not promise that its name survives a crash, so its folder is synced too,
  // once the data is down.
  return syncPath(FolderOf(path), O_RDONLY | O_DIRECTORY);
}

}  // namespace tavrin
