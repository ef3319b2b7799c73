/*
 * Restores a JXL into a file beside it, reads that back and compares it with the source, aborting
 * through require at the first difference. A JPEG must match byte for byte. A PNG may be encoded
 * differently, so its decoded samples are compared first, then the list besidePixels makes of its
 * other chunks.
 */
#include "round_trip.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <vector>

#include "engine/jxl_restore.h"
#include "engine/source_pixels.h"
#include "fuzz_file.h"

namespace tavrin::fuzz {

namespace {

// The chunks a PNG holds beside its pixels, those the pixels carry (palette, transparency) and the
// profile (compared by the proof) left out, then the bytes after its end.
std::vector<std::string> besidePixels(std::string_view png) {
  std::vector<std::string> chunks;
  std::size_t at = 8;
  // The subtraction is unsigned and needs the 8 signature bytes to be there; requireSourceBack
  // decodes both PNGs before it calls this.
  while (png.size() - at >= 12) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at);
    const std::size_t size = std::size_t{p[0]} << 24 | std::size_t{p[1]} << 16 | p[2] << 8 | p[3];
    // The 12 bytes are length, type and checksum. With 20 bytes left a payload of 8 passes and 9
    // stops the walk, so at never passes the end.
    if (size > png.size() - at - 12) break;
    const std::string_view type = png.substr(at + 4, 4);
    if (type == "IEND") {
      at += 12 + size;
      break;
    }
    if (type != "IHDR" && type != "IDAT" && type != "PLTE" && type != "tRNS" && type != "iCCP") {
      chunks.emplace_back(png.substr(at + 4, 4 + size));
    }
    at += 12 + size;
  }
  // Added even when empty, so the last entry is always the tail and never lines up with a chunk.
  chunks.emplace_back(png.substr(std::min(at, png.size())));
  return chunks;
}

}  // namespace

std::string restoredFrom(const std::string& jxlPath, JxlKind kind) {
  const std::string out = jxlPath + ".out";
  const int fd = ::open(out.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  require(fd >= 0, "the output can be made");
  const Result<std::int64_t> written = RestoreJxl({}, jxlPath, kind, {fd, out}, kBudget);
  ::close(fd);
  std::ifstream in(out, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ::unlink(out.c_str());
  // Printed before the check, since require aborts and the reason would be lost; the output file
  // is already gone by then.
  if (!written) std::fprintf(stderr, "the restore failed: %s\n", written.error().message.c_str());
  require(written.ok(), "a proven result restores");
  return bytes;
}

void requireSourceBack(std::string_view source, std::string_view restored, JxlKind kind) {
  require(kind == JxlFromJpeg || kind == JxlFromPng, "the result says what it was made from");
  if (kind == JxlFromJpeg) {
    require(restored == source, "the same JPEG bytes come back");
    return;
  }
  const Result<SourcePixels> want = DecodeSourcePixels(source, kBudget);
  const Result<SourcePixels> got = DecodeSourcePixels(restored, kBudget);
  require(want.ok() && got.ok(), "both PNGs decode");
  require(want->width == got->width && want->height == got->height &&
              want->channels() == got->channels() && want->samples == got->samples,
          "the same pixels come back");
  require(besidePixels(source) == besidePixels(restored), "the same chunks come back");
}

}  // namespace tavrin::fuzz
