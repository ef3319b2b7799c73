/*
 * Reads whole regular files, creates folders and replaces or renames files. A save first resolves
 * a symbolic link to its real target, then fills a temporary file beside that target, syncs it,
 * closes it and renames it into place; a failure at any step before the rename returns an error
 * and leaves the old file as it was. The temporary sits in the target's own folder because a
 * rename cannot cross file systems.
 */
#include "model/file_io.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "model/scope_guard.h"
#include "model/sys_error.h"
#include "model/temp_names.h"
#include "model/unique_fd.h"

namespace tavrin {

namespace {
bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where the bytes must land: the target of a symbolic link, else path itself.
std::string writeTarget(const std::string& path) {
  struct stat st;
  // lstat sees the link itself, where stat would follow it. A path that does not exist yet is its
  // own target.
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

Status writeAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return SysError("write", path, errno);
    }
    // A write may take fewer bytes than offered: with 10 left and 4 taken, the next round offers
    // the other 6.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Opens a new, exclusively created file beside target; its name is stored in name.
int createTemporary(const std::string& target, mode_t mode, std::string& name) {
  // Shared by all threads, so two saves at once draw different numbers. Only a taken name leads to
  // another attempt; other errors return with errno set for the caller.
  static std::atomic<int> counter{1};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = OwnTempName(target, counter++, "");
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}
}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path) {
  // Looked at before it is opened: opening a device or a pipe can already act on it.
  struct stat named;
  if (::stat(path.c_str(), &named) != 0 || !S_ISREG(named.st_mode)) return std::nullopt;
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
  if (!fd.valid()) return std::nullopt;
  // Checked again on the open descriptor, since the name may lead to another file by now.
  // O_NONBLOCK keeps the open from waiting on a pipe.
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string contents;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buf, sizeof buf);
    if (n == 0) return contents;
    if (n < 0 && errno != EINTR) return std::nullopt;
    if (n > 0) contents.append(buf, static_cast<std::size_t>(n));
  }
}

Status CreateDirectories(const std::string& path, mode_t mode) {
  if (path.empty() || isDirectory(path)) return {};
  // Starting at 1 skips a leading slash: "/a/b" makes "/a", then "/a/b", where end is npos and the
  // loop ends.
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string prefix = path.substr(0, end);
    if (::mkdir(prefix.c_str(), mode) != 0 && !(errno == EEXIST && isDirectory(prefix))) {
      return SysError("mkdir", prefix, errno == EEXIST ? ENOTDIR : errno);
    }
    if (end == std::string::npos) return {};
  }
}

Status WriteFileAtomically(const std::string& path, std::string_view contents, mode_t mode) {
  const std::string target = writeTarget(path);
  RemoveStaleTempFiles(folderOf(target));
  std::string temp;
  UniqueFd fd(createTemporary(target, mode, temp));
  if (!fd.valid()) return SysError("create", temp, errno);
  ScopeGuard removeTemporary([&] { ::unlink(temp.c_str()); });
  struct stat old;
  // The umask has already reduced mode, so the old bits are set explicitly: replacing a 0600 file
  // with mode 0644 still gives 0600.
  if (::stat(target.c_str(), &old) == 0 && S_ISREG(old.st_mode) &&
      ::fchmod(fd.get(), old.st_mode & 07777) != 0) {
    return SysError("chmod", temp, errno);
  }
  if (Status s = writeAll(fd.get(), contents, temp); !s) return s;
  // Must come before the rename, or a crash could leave the target's name on contents that never
  // reached the disk.
  if (::fsync(fd.get()) != 0) return SysError("sync", temp, errno);
  // Closed here rather than at scope exit, so an error that close reports still stops the rename.
  if (::close(fd.release()) != 0) return SysError("close", temp, errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) return SysError("rename", target, errno);
  removeTemporary.Dismiss();
  return {};
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // File systems without the flag: a hard link fails on an existing name just the same.
  if (::link(from.c_str(), to.c_str()) != 0) return errno;
  ::unlink(from.c_str());
  return 0;
}

}  // namespace tavrin
