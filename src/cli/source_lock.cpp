#include "cli/source_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace tavrin::cli {

namespace {

constexpr int kAttempts = 3;  // the path may be replaced between open and lock

// O_NONBLOCK: a FIFO named like a photo must not hang the worker.
int openSource(const std::string& path, int access) {
  return ::open(path.c_str(), access | O_NONBLOCK | O_CLOEXEC);
}

int lockFile(int fd, bool shared) {
  int result;
  do {
    result = ::flock(fd, (shared ? LOCK_SH : LOCK_EX) | LOCK_NB);
  } while (result != 0 && errno == EINTR);
  return result == 0 ? 0 : errno;
}

}  // namespace

SourceLock SourceLock::Take(const std::string& path, bool shared) {
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    UniqueFd fd(openSource(path, O_RDONLY));
    if (!fd.valid()) {
      // An unreadable source fails in the pipeline with its own message.
      return {errno == ENOENT ? Gone : Unguarded, {}};
    }
    int err = lockFile(fd.get(), shared);
    if (err == EBADF && !shared) {
      // NFS: an exclusive lock needs a descriptor open for writing. Nothing is ever written.
      fd.reset(openSource(path, O_RDWR));
      if (!fd.valid()) {
        return {Unguarded, {}, "an exclusive lock here needs write access to the file"};
      }
      err = lockFile(fd.get(), shared);
    }
    if (err == EWOULDBLOCK) return {Busy, {}};
    if (err != 0) return {Unguarded, {}, std::strerror(err)};

    // The lock holds the file we opened; the path must still name it (the process before us may
    // have removed or replaced it while we waited for nothing).
    struct stat held, named;
    if (::fstat(fd.get(), &held) != 0) return {Unguarded, {}, std::strerror(errno)};
    if (::stat(path.c_str(), &named) != 0) {
      if (errno == ENOENT) return {Gone, {}};
      return {Unguarded, {}, std::strerror(errno)};
    }
    if (held.st_dev == named.st_dev && held.st_ino == named.st_ino) return {Held, std::move(fd)};
  }
  return {Busy, {}};
}

}  // namespace tavrin::cli
