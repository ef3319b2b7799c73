// Reads a picture file whole and hands it to the decoder chosen by its content.

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "services/thumbnail.h"

namespace tavrin {
namespace {

// Larger files are not pictures anyone previews; refusing them keeps four decodes affordable.
constexpr off_t kMaxFileBytes = 512LL << 20;

Error systemError(const std::string& what, const std::string& path) {
  return Fail(what + " " + path + ": " + std::strerror(errno));
}

struct FileDescriptor {
  int fd;
  ~FileDescriptor() {
    if (fd >= 0) close(fd);
  }
};

Result<std::vector<std::uint8_t>> readWholeFile(const std::string& path) {
  FileDescriptor file{open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK)};
  if (file.fd < 0) return systemError("open", path);
  struct stat info {};
  if (fstat(file.fd, &info) != 0) return systemError("stat", path);
  if (!S_ISREG(info.st_mode)) return Fail("not a regular file: " + path);  // a FIFO would block
  if (info.st_size > kMaxFileBytes) return Fail("file too large: " + path);
  std::vector<std::uint8_t> bytes(static_cast<size_t>(info.st_size));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = read(file.fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return systemError("read", path);
    if (n == 0) break;  // the file shrank meanwhile
    done += static_cast<size_t>(n);
  }
  bytes.resize(done);
  return bytes;
}

}  // namespace

Result<RgbaImage> decodeSquareThumbnail(const std::string& path, int size) {
  Result<std::vector<std::uint8_t>> bytes = readWholeFile(path);
  if (!bytes) return bytes.error();
  return decodeThumbnailBytes(*bytes, size);
}

}  // namespace tavrin
