#include "engine/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "model/sys_error.h"

namespace tavrin {

namespace {

const char* kindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISDIR(mode)) return "a folder";
  return "a special file";
}

}  // namespace

Status requireRegularFile(const std::string& path, const struct stat& st) {
  if (S_ISREG(st.st_mode)) return {};
  return Fail("open " + path + ": " + kindOf(st.st_mode) + ", not a regular file");
}

Result<UniqueFd> openRegularFile(const std::string& path) {
  // Looked at before it is opened: opening a device or a pipe can already act on it.
  struct stat named;
  if (::stat(path.c_str(), &named) != 0) return SysError("open", path, errno);
  if (Status regular = requireRegularFile(path, named); !regular) return regular.error();
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  if (!fd.valid()) return SysError("open", path, errno);
  struct stat st;
  if (::fstat(fd.get(), &st) != 0) return SysError("stat", path, errno);
  if (Status regular = requireRegularFile(path, st); !regular) return regular.error();
  // Reads of a regular file never block; clear the flag so nothing downstream is surprised.
  ::fcntl(fd.get(), F_SETFL, 0);
  return fd;
}

Result<std::string> readRegularFile(const std::string& path, std::uint64_t mostBytes) {
  Result<UniqueFd> fd = openRegularFile(path);
  if (!fd) return fd.error();
  struct stat st;
  if (::fstat(fd->get(), &st) != 0) return SysError("stat", path, errno);
  const auto tooLarge = [&](std::uint64_t size) {
    return Fail("file too large: " + path + " holds " + std::to_string(size) +
                    " bytes, more than the " + std::to_string(mostBytes >> 20) +
                    " MB one job may hold in memory",
                FailureReason::TooLarge);
  };
  const std::uint64_t size = static_cast<std::uint64_t>(st.st_size);
  if (size > mostBytes) return tooLarge(size);
  std::string bytes;
  bytes.reserve(static_cast<std::size_t>(size));
  char buf[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd->get(), buf, sizeof buf);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return SysError("read", path, errno);
    if (got == 0) return bytes;
    // A file that grows while it is read is held to the same bound.
    if (static_cast<std::uint64_t>(got) > mostBytes - bytes.size()) {
      return tooLarge(bytes.size() + static_cast<std::uint64_t>(got));
    }
    bytes.append(buf, static_cast<std::size_t>(got));
  }
}

}  // namespace tavrin
