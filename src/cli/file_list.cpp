/*
 * Reads a list of paths from a file or standard input into memory, then splits it at the chosen
 * terminator. Any read error refuses the whole list.
 */
#include "cli/file_list.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "model/sys_error.h"
#include "model/unique_fd.h"

namespace tavrin::cli {

namespace {

Result<std::string> readAll(int fd, const std::string& name) {
  std::string bytes;
  char buf[1 << 16];
  while (true) {
    const ssize_t got = ::read(fd, buf, sizeof buf);
    // A signal during the read is no failure; the read is repeated.
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return SysError("read", name, errno);
    if (got == 0) return bytes;
    bytes.append(buf, static_cast<std::size_t>(got));
  }
}

}  // namespace

Result<std::vector<std::string>> ReadFileList(const std::string& source, bool nulSeparated) {
  Result<std::string> bytes = Fail("");
  if (source == "-") {
    bytes = readAll(STDIN_FILENO, "standard input");
  } else {
    // The descriptor lives to the end of this block, past the last read.
    UniqueFd fd(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) return SysError("open", source, errno);
    bytes = readAll(fd.get(), source);
  }
  if (!bytes) return bytes.error();
  if (!nulSeparated && bytes->find('\0') != std::string::npos) {
    return Fail((source == "-" ? std::string("standard input") : source) +
                " holds NUL bytes: read it with -0 (--null)");
  }
  const char end = nulSeparated ? '\0' : '\n';
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start < bytes->size()) {
    std::size_t stop = bytes->find(end, start);
    if (stop == std::string::npos) stop = bytes->size();
    // "a\n\nb" gives "a" and "b": the empty piece between the newlines is dropped, and the end of
    // the data closes the last name.
    if (stop > start) names.push_back(bytes->substr(start, stop - start));
    start = stop + 1;
  }
  return names;
}

}  // namespace tavrin::cli
