// A compress round trip: a result that is proven and lets its source go restores the same JPEG
// bytes, or a PNG of the same pixels with the same chunks beside them.

#include <fcntl.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/jxl_boxes.h"
#include "engine/jxl_container.h"
#include "engine/jxl_encoder.h"
#include "engine/jxl_restore.h"
#include "engine/photo_encoding.h"
#include "engine/picture_size.h"
#include "engine/source_pixels.h"
#include "engine/source_records.h"
#include "engine/verifier.h"
#include "fuzz_file.h"

using namespace tavrin;

namespace {

std::string restored(const std::string& jxl, JxlKind kind) {
  const std::string& path = fuzz::inputFile(jxl, ".jxl");
  const std::string out = path + ".out";
  const int fd = ::open(out.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  fuzz::require(fd >= 0, "the output can be made");
  const Result<std::int64_t> written = RestoreJxl({}, path, kind, {fd, out}, fuzz::kBudget);
  ::close(fd);
  fuzz::require(written.ok(), "a proven result restores");
  std::ifstream in(out, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  ::unlink(out.c_str());
  return bytes;
}

// The chunks a PNG holds beside its pixels, those the pixels carry (palette, transparency) and the
// profile (compared by the proof) left out, then the bytes after its end.
std::vector<std::string> besidePixels(std::string_view png) {
  std::vector<std::string> chunks;
  std::size_t at = 8;
  while (png.size() - at >= 12) {
    const auto* p = reinterpret_cast<const unsigned char*>(png.data() + at);
    const std::size_t size = std::size_t{p[0]} << 24 | std::size_t{p[1]} << 16 | p[2] << 8 | p[3];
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
  chunks.emplace_back(png.substr(std::min(at, png.size())));
  return chunks;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const bool png = bytes.starts_with("\x89PNG\r\n\x1a\n");
  const Result<PictureSize> declared = ReadDeclaredSize(bytes);
  const PictureWork work = png ? PictureWork::Pixels : PictureWork::Transcode;
  if (!declared || !RequirePictureFits(*declared, work, fuzz::kBudget)) return 0;
  Result<EncodedPhoto> encoded =
      EncodePhoto({}, png ? "f.png" : "f.jpg", bytes, 1, ThreadEncoder(1), fuzz::kBudget);
  if (!encoded) return 0;
  std::string* jxl = &encoded->jxl;
  const Result<SourceRecords> records =
      sourceRecords(bytes, png ? "f.png" : "f.jpg", png, *jxl, encoded->pixelDigest);
  if (!records) return 0;
  wrapCodestream(*jxl);
  if (!appendJxlBoxes(*jxl, records->boxes)) return 0;
  if (!VerifyCompression({}, bytes, *jxl, fuzz::kBudget) || !records->keepReason.empty()) return 0;

  const JxlKind kind = InspectJxlBytes(*jxl);
  fuzz::require(kind == (png ? JxlFromPng : JxlFromJpeg), "a deletable source's result says so");
  const std::string back = restored(*jxl, kind);
  if (!png) {
    fuzz::require(back == bytes, "the same JPEG bytes come back");
    return 0;
  }
  const Result<SourcePixels> want = DecodeSourcePixels(bytes, fuzz::kBudget);
  const Result<SourcePixels> got = DecodeSourcePixels(back, fuzz::kBudget);
  fuzz::require(want.ok() && got.ok(), "both PNGs decode");
  fuzz::require(want->width == got->width && want->height == got->height &&
                    want->channels() == got->channels() && want->samples == got->samples,
                "the same pixels come back");
  fuzz::require(besidePixels(bytes) == besidePixels(back), "the same chunks come back");
  return 0;
}
