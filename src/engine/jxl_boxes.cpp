#include "engine/jxl_boxes.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include "model/sys_error.h"

namespace tavrin {

namespace {

constexpr std::string_view kSignature("\0\0\0\x0CJXL \r\n\x87\n", 12);

std::uint64_t bigEndian(std::string_view bytes) {
  std::uint64_t v = 0;
  for (const char c : bytes) v = (v << 8) | static_cast<unsigned char>(c);
  return v;
}

void putBigEndian32(char* out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i, v >>= 8) out[i] = static_cast<char>(v & 0xFF);
}

Status writeAllAt(int fd, const std::string& path, std::string_view bytes, off_t at) {
  while (!bytes.empty()) {
    const ssize_t put = ::pwrite(fd, bytes.data(), bytes.size(), at);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return SysError("write", path, put < 0 ? errno : EIO);
    bytes.remove_prefix(static_cast<std::size_t>(put));
    at += put;
  }
  return {};
}

}  // namespace

std::vector<JxlBox> listJxlBoxes(std::string_view file) {
  if (!file.starts_with(kSignature)) return {};
  std::vector<JxlBox> boxes;
  std::size_t pos = kSignature.size();
  while (pos < file.size()) {
    if (file.size() - pos < 8) return {};
    std::uint64_t size = bigEndian(file.substr(pos, 4));
    std::size_t header = 8;
    if (size == 1) {
      if (file.size() - pos < 16) return {};
      size = bigEndian(file.substr(pos + 8, 8));
      header = 16;
    } else if (size == 0) {
      size = file.size() - pos;
    }
    if (size < header || size > file.size() - pos) return {};
    boxes.push_back({file.substr(pos + 4, 4), file.substr(pos + header, size - header)});
    pos += size;
  }
  return boxes;
}

const JxlBox* findJxlBox(const std::vector<JxlBox>& boxes, std::string_view type) {
  for (const JxlBox& box : boxes) {
    if (box.type == type) return &box;
  }
  return nullptr;
}

std::string makeJxlBox(std::string_view type, std::string_view payload) {
  std::string box(8, '\0');
  putBigEndian32(box.data(), static_cast<std::uint32_t>(8 + payload.size()));
  std::memcpy(box.data() + 4, type.data(), 4);
  box += payload;
  return box;
}

Status appendJxlBoxes(int fd, const std::string& path, std::string_view boxes) {
  if (boxes.empty()) return {};
  struct stat st;
  if (::fstat(fd, &st) != 0) return SysError("stat", path, errno);
  char start[kSignature.size()];
  if (::pread(fd, start, sizeof start, 0) != static_cast<ssize_t>(sizeof start) ||
      std::string_view(start, sizeof start) != kSignature) {
    return Fail(path + ": not a JXL container");
  }
  // Walk the box headers only: the codestream itself is never read.
  off_t pos = static_cast<off_t>(kSignature.size());
  while (pos + 8 <= st.st_size) {
    char header[16];
    if (::pread(fd, header, sizeof header, pos) < 8) return SysError("read", path, EIO);
    std::uint64_t size = bigEndian(std::string_view(header, 4));
    if (size == 1) size = bigEndian(std::string_view(header + 8, 8));
    if (size == 0) {
      const std::uint64_t rest = static_cast<std::uint64_t>(st.st_size - pos);
      if (rest > 0xFFFFFFFFu) return Fail(path + ": last box is too large to close");
      char sized[4];
      putBigEndian32(sized, static_cast<std::uint32_t>(rest));
      if (Status s = writeAllAt(fd, path, {sized, 4}, pos); !s) return s;
      break;
    }
    if (size < 8) return Fail(path + ": not a well-formed JXL container");
    pos += static_cast<off_t>(size);
  }
  return writeAllAt(fd, path, boxes, st.st_size);
}

}  // namespace tavrin
