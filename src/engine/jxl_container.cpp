/*
 * Tells whether a JXL was made from a JPEG, from a PNG or from neither, and fetches the payload of
 * a single box. The same walk and search serve files on disk and bytes in memory, because each
 * entry point hands them a ReadAt over its own source. The first 12 bytes choose the path: a bare
 * codestream is native at once, a container has its boxes walked, and anything else has its head
 * searched. Reads name their own offsets, so no file position is shared, and a failed read leaves
 * the kind at JxlNative.
 */
#include "engine/jxl_container.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>

#include "engine/jxl_boxes.h"
#include "engine/regular_file.h"
#include "model/sys_error.h"

namespace tavrin {

namespace {

constexpr std::array<unsigned char, 12> kContainerSignature = {0x00, 0x00, 0x00, 0x0C, 0x4A, 0x58,
                                                               0x4C, 0x20, 0x0D, 0x0A, 0x87, 0x0A};
// The presence of this box is enough to call a file JPEG-made; its payload is not looked at here.
constexpr std::string_view kJpegBox = "jbrd";
// Bounds both what is read from disk for the plain search and how far that search looks.
constexpr std::size_t kSearchLimit = 65536;

// Reads n bytes at an offset of the file; false when they are not all there.
using ReadAt = std::function<bool(std::int64_t at, unsigned char* out, std::size_t n)>;

// Holds for up to 8 bytes; more would push the first ones out of the result. The bytes 00 00 01 02
// give 258.
std::uint64_t bigEndian(const unsigned char* p, int bytes) {
  std::uint64_t v = 0;
  for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
  return v;
}

// Calls visit with each box's type, and where its payload starts and how long it is, until visit
// returns true or the boxes end or stop making sense.
using BoxVisit = std::function<bool(std::string_view type, std::int64_t at, std::int64_t size)>;

// The caller must have matched the signature already: the walk starts right after its 12 bytes.
// Bad sizes and failed reads end it silently, so a visitor keeps whatever it saw before.
void walkBoxes(const ReadAt& readAt, std::int64_t size, const BoxVisit& visit) {
  std::int64_t pos = 12;
  // Fewer than 8 bytes cannot hold a box header, so a short tail is ignored.
  while (size - pos >= 8) {
    unsigned char header[8];
    if (!readAt(pos, header, sizeof header)) return;
    const std::string_view type(reinterpret_cast<const char*>(header + 4), 4);
    std::uint64_t boxSize = bigEndian(header, 4);
    std::int64_t headerSize = 8;
    // Size 0 means that the box runs to the end of the file, so it is the last: pos then becomes
    // size and the loop ends.
    if (boxSize == 0) {
      boxSize = static_cast<std::uint64_t>(size - pos);
    } else if (boxSize == 1) {
      // Size 1 means that the real size follows the type as 64 bits, which makes the header 16
      // bytes long.
      unsigned char extended[8];
      if (!readAt(pos + 8, extended, sizeof extended)) return;
      boxSize = bigEndian(extended, 8);
      headerSize = 16;
    }
    // Compared before anything is added: a size near 2^64 must not wrap.
    if (boxSize < static_cast<std::uint64_t>(headerSize) ||
        boxSize > static_cast<std::uint64_t>(size - pos)) {
      return;
    }
    // The box size counts its header. A box of size 20 at offset 12 has its payload at 20, 12
    // bytes long, and the next box starts at 32. A payload may be empty.
    if (visit(type, pos + headerSize, static_cast<std::int64_t>(boxSize) - headerSize)) return;
    pos += static_cast<std::int64_t>(boxSize);
  }
}

// The walk stops at the first box of either type, so file order decides when both are there.
JxlKind kindOfBoxes(const ReadAt& readAt, std::int64_t size) {
  JxlKind kind = JxlNative;
  walkBoxes(readAt, size, [&](std::string_view type, std::int64_t, std::int64_t) {
    if (type == kJpegBox) kind = JxlFromJpeg;
    if (type == kPngProvenanceBox) kind = JxlFromPng;
    return kind != JxlNative;
  });
  return kind;
}

// Unlike the box walk, this prefers the JPEG mark wherever the two stand.
JxlKind searchPlainBytes(std::string_view head) {
  head = head.substr(0, kSearchLimit);
  if (head.find(kJpegBox) != std::string_view::npos) return JxlFromJpeg;
  if (head.find(kPngProvenanceBox) != std::string_view::npos) return JxlFromPng;
  return JxlNative;
}

// The kind by the file's first bytes: no boxes in a bare codestream, boxes in a container,
// and in anything else a search of the head.
JxlKind inspect(const ReadAt& readAt, std::int64_t size, const std::function<std::string()>& head) {
  if (size < 12) return JxlNative;
  unsigned char start[12];
  if (!readAt(0, start, sizeof start)) return JxlNative;
  // Settled before any search, since compressed data could hold the four letters of a box type by
  // chance.
  if (start[0] == 0xFF && start[1] == 0x0A) return JxlNative;
  if (std::memcmp(start, kContainerSignature.data(), sizeof start) == 0) {
    return kindOfBoxes(readAt, size);
  }
  // The head comes as a function so that it is read only on this path.
  return searchPlainBytes(head());
}

// Reads at offsets of an open file.
ReadAt fileReader(int fd) {
  // The descriptor is captured by number, not owned: the caller keeps it open for as long as the
  // reader is used. pread may give fewer bytes than asked, hence the loop; a return of 0 is the
  // end of the file and counts as failure.
  return [fd](std::int64_t at, unsigned char* out, std::size_t n) {
    while (n > 0) {
      const ssize_t got = ::pread(fd, out, n, static_cast<off_t>(at));
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) return false;
      out += got;
      at += got;
      n -= static_cast<std::size_t>(got);
    }
    return true;
  };
}

}  // namespace

JxlKind InspectJxl(const std::string& path) {
  Result<UniqueFd> opened = openRegularFile(path);  // a pipe named .jxl must not hold us up
  if (!opened) return JxlNative;
  const int fd = opened->get();
  struct stat st;
  if (::fstat(fd, &st) != 0) return JxlNative;
  const ReadAt readAt = fileReader(fd);
  return inspect(readAt, st.st_size, [&] {
    std::string head(static_cast<std::size_t>(std::min<std::int64_t>(st.st_size, kSearchLimit)),
                     '\0');
    // All or nothing: if the file shrank after fstat, the head becomes empty and the search finds
    // no mark.
    head.resize(readAt(0, reinterpret_cast<unsigned char*>(head.data()), head.size()) ? head.size()
                                                                                      : 0);
    return head;
  });
}

// The first box of the type settles the answer: when it is too large or unreadable, later ones of
// that type are not tried. An empty payload comes back as an empty string, not as nothing.
std::optional<std::string> ReadJxlBox(const std::string& path, std::string_view type,
                                      std::size_t largest) {
  Result<UniqueFd> opened = openRegularFile(path);
  if (!opened) return std::nullopt;
  struct stat st;
  unsigned char start[kContainerSignature.size()];
  const ReadAt readAt = fileReader(opened->get());
  if (::fstat(opened->get(), &st) != 0 || !readAt(0, start, sizeof start) ||
      std::memcmp(start, kContainerSignature.data(), sizeof start) != 0) {
    return std::nullopt;
  }
  std::optional<std::string> payload;
  walkBoxes(readAt, st.st_size, [&](std::string_view at, std::int64_t from, std::int64_t size) {
    if (at != type) return false;
    // Checked before the string is made, so a huge declared size costs no memory.
    if (static_cast<std::uint64_t>(size) <= largest) {
      std::string bytes(static_cast<std::size_t>(size), '\0');
      if (readAt(from, reinterpret_cast<unsigned char*>(bytes.data()), bytes.size())) {
        payload = std::move(bytes);
      }
    }
    return true;
  });
  return payload;
}

bool HasJxlSignature(std::string_view head) {
  const std::string_view container(reinterpret_cast<const char*>(kContainerSignature.data()),
                                   kContainerSignature.size());
  return head.starts_with("\xFF\x0A") || head.starts_with(container);
}

bool StartsAsJxl(const std::string& path) {
  Result<UniqueFd> opened = openRegularFile(path);
  if (!opened) return false;
  char start[kContainerSignature.size()];
  ssize_t got;
  while ((got = ::pread(opened->get(), start, sizeof start, 0)) < 0 && errno == EINTR) {
  }
  // Two bytes are enough to know a bare codestream, so a read shorter than the array is still
  // judged.
  return got > 0 && HasJxlSignature({start, static_cast<std::size_t>(got)});
}

JxlKind InspectJxlBytes(std::string_view file) {
  const ReadAt readAt = [file](std::int64_t at, unsigned char* out, std::size_t n) {
    // The offset is checked first so that the subtraction cannot wrap. With 20 bytes held, 8 bytes
    // at offset 16 are refused because only 4 remain.
    if (at < 0 || static_cast<std::uint64_t>(at) > file.size() ||
        n > file.size() - static_cast<std::size_t>(at)) {
      return false;
    }
    std::memcpy(out, file.data() + at, n);
    return true;
  };
  return inspect(readAt, static_cast<std::int64_t>(file.size()),
                 [file] { return std::string(file.substr(0, kSearchLimit)); });
}

std::string pngProvenanceBox(std::string_view metadata) {
  return makeJxlBox(kPngProvenanceBox, std::string(kPngProvenanceMarker) + std::string(metadata));
}

}  // namespace tavrin
