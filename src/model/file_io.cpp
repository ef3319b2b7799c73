#include "model/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "model/scope_guard.h"

namespace tavrin {

namespace {
Error systemError(std::string_view op, const std::string& path, int err) {
  return Fail(std::string(op) + " " + path + ": " + std::strerror(err));
}

bool isDirectory(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Where the bytes must land: the target of a symbolic link, else path itself.
std::string writeTarget(const std::string& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char resolved[PATH_MAX];
  return ::realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

Status writeAll(int fd, std::string_view data, const std::string& path) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return systemError("write", path, errno);
    }
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

// Opens a new, exclusively created file beside target; its name is stored in name.
int createTemporary(const std::string& target, mode_t mode, std::string& name) {
  static std::atomic<unsigned> counter{0};
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = target + ".$temp$" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}
}  // namespace

std::optional<std::string> ReadRegularFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  ScopeGuard closeFile([fd] { ::close(fd); });
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  std::string contents;
  char buf[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) return contents;
    if (n < 0 && errno != EINTR) return std::nullopt;
    if (n > 0) contents.append(buf, static_cast<std::size_t>(n));
  }
}

Status CreateDirectories(const std::string& path, mode_t mode) {
  if (path.empty() || isDirectory(path)) return {};
  for (std::size_t end = path.find('/', 1);; end = path.find('/', end + 1)) {
    const std::string prefix = path.substr(0, end);
    if (::mkdir(prefix.c_str(), mode) != 0 && !(errno == EEXIST && isDirectory(prefix))) {
      return systemError("mkdir", prefix, errno == EEXIST ? ENOTDIR : errno);
    }
    if (end == std::string::npos) return {};
  }
}

Status WriteFileAtomically(const std::string& path, std::string_view contents, mode_t mode) {
  const std::string target = writeTarget(path);
  std::string temp;
  const int fd = createTemporary(target, mode, temp);
  if (fd < 0) return systemError("create", temp, errno);
  bool fdOpen = true;
  ScopeGuard cleanup([&] {
    if (fdOpen) ::close(fd);
    ::unlink(temp.c_str());
  });
  if (Status s = writeAll(fd, contents, temp); !s) return s;
  if (::fsync(fd) != 0) return systemError("sync", temp, errno);
  fdOpen = false;
  if (::close(fd) != 0) return systemError("close", temp, errno);
  if (::rename(temp.c_str(), target.c_str()) != 0) return systemError("rename", target, errno);
  cleanup.Dismiss();
  return {};
}

}  // namespace tavrin
