#include "engine/jxl_container.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "engine/jxl_boxes.h"
#include "engine/regular_file.h"
#include "model/sys_error.h"

namespace tavrin {

namespace {

constexpr std::array<unsigned char, 12> kContainerSignature = {0x00, 0x00, 0x00, 0x0C, 0x4A, 0x58,
                                                               0x4C, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
constexpr std::string_view kJpegBox = "jbrd";
constexpr std::size_t kSearchLimit = 65536;

bool readFully(int fd, void* buf, std::size_t n) {
  auto* p = static_cast<unsigned char*>(buf);
  while (n > 0) {
    const ssize_t got = ::read(fd, p, n);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    p += got;
    n -= static_cast<std::size_t>(got);
  }
  return true;
}

std::uint64_t bigEndian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

JxlKind walkBoxes(int fd, std::int64_t size) {
  std::int64_t pos = 12;
  while (size >= pos + 8) {
    unsigned char header[8];
    if (!readFully(fd, header, sizeof header)) break;
    const std::string_view type(reinterpret_cast<const char*>(header + 4), 4);
    if (type == kJpegBox) return JxlFromJpeg;
    if (type == kPngProvenanceBox) return JxlFromPng;
    const std::uint64_t boxSize = bigEndian(header, 4);
    std::int64_t skip;
    if (boxSize == 0) {
      skip = size - pos - 8;
    } else if (boxSize == 1) {
      unsigned char extended[8];
      if (!readFully(fd, extended, sizeof extended)) return JxlNative;
      skip = static_cast<std::int64_t>(bigEndian(extended, 8) - 16);
    } else {
      skip = static_cast<std::int64_t>(boxSize) - 8;
    }
    if (skip < 0) break;
    const off_t next = ::lseek(fd, static_cast<off_t>(skip), SEEK_CUR);
    if (next < 0) break;
    pos = next;
  }
  return JxlNative;
}

JxlKind searchPlainBytes(int fd, std::int64_t size) {
  if (::lseek(fd, 0, SEEK_SET) != 0) return JxlNative;
  std::vector<char> head(static_cast<std::size_t>(std::min<std::int64_t>(size, kSearchLimit)));
  std::size_t have = 0;
  while (have < head.size()) {
    const ssize_t got = ::read(fd, head.data() + have, head.size() - have);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    have += static_cast<std::size_t>(got);
  }
  const std::string_view bytes(head.data(), have);
  if (bytes.find(kJpegBox) != std::string_view::npos) return JxlFromJpeg;
  if (bytes.find(kPngProvenanceBox) != std::string_view::npos) return JxlFromPng;
  return JxlNative;
}

}  // namespace

JxlKind InspectJxl(const std::string& path) {
  Result<UniqueFd> opened = openRegularFile(path);  // a pipe named .jxl must not hold us up
  if (!opened) return JxlNative;
  const UniqueFd& fd = *opened;
  struct stat st;
  if (::fstat(fd.get(), &st) != 0 || st.st_size < 12) return JxlNative;
  unsigned char start[12];
  if (!readFully(fd.get(), start, sizeof start)) return JxlNative;
  if (start[0] == 0xFF && start[1] == 0x0A) return JxlNative;  // bare codestream: no boxes
  if (std::memcmp(start, kContainerSignature.data(), sizeof start) == 0) {
    return walkBoxes(fd.get(), st.st_size);
  }
  return searchPlainBytes(fd.get(), st.st_size);
}

std::string pngProvenanceBox(std::string_view metadata) {
  return makeJxlBox(kPngProvenanceBox, std::string(kPngProvenanceMarker) + std::string(metadata));
}

}  // namespace tavrin
