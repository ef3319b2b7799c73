#include "engine/output_files.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>

#include "engine/path_names.h"
#include "engine/unique_fd.h"
#include "model/file_io.h"
#include "model/sys_error.h"
#include "model/temp_names.h"

namespace tavrin {

namespace {

constexpr int kMaxNameAttempts = 10000;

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
  return path.substr(0, path.size() - ext.size()) + " (" + std::to_string(n) + ")" +
         std::string(ext);
}

std::string uniqueOutputPath(const std::string& proposed, const std::string& source) {
  if (proposed != source) return proposed;  // paths on this platform compare byte for byte
  const std::string_view ext = ExtensionOf(proposed);
  return proposed.substr(0, proposed.size() - ext.size()) + "_restored" + std::string(ext);
}

Result<std::string> reserveTempPath(const std::string& folder, const std::string& stem,
                                    const std::string& ext) {
  int err = EEXIST;
  for (int n = 1; n <= kMaxNameAttempts && err == EEXIST; ++n) {
    const std::string path = JoinPath(folder, OwnTempName(stem, n, ext));
    UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
    if (fd.valid()) return path;
    err = errno;
    if (err != EEXIST) return SysError("open", path, err);
  }
  return SysError("open", JoinPath(folder, OwnTempName(stem, 1, ext)), err);
}

void copySourceAttributes(const std::string& temporary, const struct stat& source) {
  ::chmod(temporary.c_str(), source.st_mode & 0777);
  const struct timespec times[2] = {source.st_mtim, source.st_mtim};
  ::utimensat(AT_FDCWD, temporary.c_str(), times, 0);
}

Result<std::string> moveTempToFinal(const std::string& temporary, const std::string& final) {
  for (int n = 1; n <= kMaxNameAttempts; ++n) {
    const std::string candidate = numberedName(final, n);
    const int err = RenameNoReplace(temporary, candidate);  // atomic against a newcomer
    if (err == 0) return candidate;
    if (err != EEXIST) return SysError("rename", temporary + " " + candidate, err);
  }
  return SysError("rename", temporary + " " + final, EEXIST);
}

Status syncFileAndFolder(const std::string& path) {
  if (Status file = syncPath(path, O_RDONLY); !file) return file;
  return syncPath(FolderOf(path), O_RDONLY | O_DIRECTORY);
}

}  // namespace tavrin
