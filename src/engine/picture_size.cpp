#include "engine/picture_size.h"

#include <jxl/decode.h>
#include <jxl/decode_cxx.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

namespace tavrin {

namespace {

// Peak bytes per pixel, measured with the encoder on 24-megapixel photos (27 for a transcode, 76
// for a lossless encode) with room for the proof: a limit too low refuses photos, one too high
// lets a crafted header take the machine down.
constexpr std::uint64_t kTranscodeBytesPerPixel = 32;
constexpr std::uint64_t kPixelsBytesPerPixel = 96;
// Deflate never packs more than 1032 bytes into one; a little slack for the stream's framing.
constexpr std::uint64_t kDeflateMaxRatio = 1100;

std::string tooLarge(PictureSize size, const std::string& why) {
  return "picture too large: it declares " + std::to_string(size.width) + "x" +
         std::to_string(size.height) + " pixels, " + why;
}

Status requireBytesFor(PictureSize size, std::uint64_t leastBytes, std::size_t fileBytes) {
  if (fileBytes >= leastBytes) return {};
  // A header promising more than the file holds belongs to a file cut short or damaged.
  return Fail(tooLarge(size, "more than its " + std::to_string(fileBytes) + " bytes can hold"),
              FailureReason::Damaged);
}

std::uint32_t bigEndian16(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0] << 8 | p[1]);
}

std::uint32_t bigEndian32(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

bool isFrameHeader(unsigned char marker) {
  // SOF0…SOF15 without DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

bool isArithmeticCoded(unsigned char marker) {
  return marker >= 0xC9;  // SOF9…SOF15: arithmetic coding has no least cost per block
}

// Walks the marker segments up to the first frame header exactly as libjpeg-turbo does: bytes
// between segments are skipped up to the next marker, fill bytes (FF FF…) before a marker, and
// a stuffed zero (FF 00) is no marker at all but one more byte to skip. Reading any of these
// otherwise would let a crafted file show us one frame header and the decoder another.
Result<PictureSize> readJpegSize(std::string_view bytes) {
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t n = bytes.size();
  std::size_t i = 2;
  while (true) {
    while (i < n && p[i] != 0xFF) ++i;
    while (i < n && p[i] == 0xFF) ++i;
    if (i >= n) return Fail("JPEG has no frame header");
    const unsigned char marker = p[i++];
    if (marker == 0x00) continue;
    if (marker == 0xD9 || marker == 0xDA) return Fail("JPEG has no frame header");
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) continue;  // no length follows
    if (i + 2 > n) return Fail("JPEG has no frame header");
    const std::size_t length = bigEndian16(p + i);
    if (length < 2) return Fail("JPEG marker segment has a broken length");
    if (isFrameHeader(marker)) {
      if (length < 8 || i + 7 > n) return Fail("JPEG frame header is cut short");
      const PictureSize size{bigEndian16(p + i + 5), bigEndian16(p + i + 3)};
      if (size.pixels() == 0) return Fail("JPEG declares no pixels");
      if (isArithmeticCoded(marker)) return size;
      if (Status s = requireBytesFor(size, size.pixels() / 64 / 8, n); !s) return s.error();
      return size;
    }
    i += length;
  }
}

Result<PictureSize> readPngSize(std::string_view bytes) {
  // Signature (8), IHDR length (4) and type (4), then width and height.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR") return Fail("PNG has no IHDR chunk");
  const PictureSize size{bigEndian32(p + 16), bigEndian32(p + 20)};
  if (size.pixels() == 0 || size.width > 0x7FFFFFFF || size.height > 0x7FFFFFFF) {
    return Fail("PNG declares an impossible size");
  }
  if (bytes.size() < 26) return Fail("PNG has no IHDR chunk");
  // Bits per pixel from the depth and colour type; each row also carries a filter byte.
  const std::uint64_t depth = p[24], colorType = p[25];
  const std::uint64_t channels = colorType == 2 ? 3 : colorType == 4 ? 2 : colorType == 6 ? 4 : 1;
  const std::uint64_t rowBytes = (size.width * channels * depth + 7) / 8 + 1;
  if (Status s = requireBytesFor(size, rowBytes * size.height / kDeflateMaxRatio, bytes.size());
      !s) {
    return s.error();
  }
  return size;
}

std::uint64_t bytesPerPixel(PictureWork work) {
  return work == PictureWork::Transcode ? kTranscodeBytesPerPixel : kPixelsBytesPerPixel;
}

std::uint64_t physicalMemory() {
  const long pages = ::sysconf(_SC_PHYS_PAGES), pageSize = ::sysconf(_SC_PAGESIZE);
  std::uint64_t memory = pages > 0 && pageSize > 0 ? static_cast<std::uint64_t>(pages) *
                                                         static_cast<std::uint64_t>(pageSize)
                                                   : 4ULL << 30;
  rlimit limit{};
  if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY) {
    memory = std::min<std::uint64_t>(memory, limit.rlim_cur);
  }
  return memory;
}

}  // namespace

Result<PictureSize> ReadDeclaredSize(std::string_view fileBytes) {
  static constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
  if (fileBytes.starts_with(kPngSignature)) return readPngSize(fileBytes);
  if (fileBytes.starts_with("\xFF\xD8")) return readJpegSize(fileBytes);
  return Fail("source is neither a PNG nor a JPEG file");
}

Result<PictureSize> ReadJxlDeclaredSize(std::string_view fileBytes) {
  JxlDecoderPtr dec = JxlDecoderMake(nullptr);
  if (!dec || JxlDecoderSubscribeEvents(dec.get(), JXL_DEC_BASIC_INFO) != JXL_DEC_SUCCESS ||
      JxlDecoderSetInput(dec.get(), reinterpret_cast<const std::uint8_t*>(fileBytes.data()),
                         fileBytes.size()) != JXL_DEC_SUCCESS) {
    return Fail("cannot start the JXL decoder");
  }
  JxlDecoderCloseInput(dec.get());
  JxlBasicInfo info{};
  if (JxlDecoderProcessInput(dec.get()) != JXL_DEC_BASIC_INFO ||
      JxlDecoderGetBasicInfo(dec.get(), &info) != JXL_DEC_SUCCESS) {
    return Fail("JXL header cannot be read");
  }
  return PictureSize{info.xsize, info.ysize};
}

std::uint64_t JobMemoryBudget(std::uint64_t memoryBytes, int workers) {
  return memoryBytes / 2 / static_cast<std::uint64_t>(std::max(1, workers));
}

std::uint64_t JobMemoryBudget(int workers) {
  return JobMemoryBudget(physicalMemory(), workers);
}

std::uint64_t PictureMemory(PictureSize size, PictureWork work) {
  return size.pixels() * bytesPerPixel(work);
}

std::uint64_t PixelLimit(PictureWork work, std::uint64_t budgetBytes) {
  return budgetBytes / bytesPerPixel(work);
}

Status RequirePictureFits(PictureSize size, PictureWork work, std::uint64_t budgetBytes) {
  const std::uint64_t limit = PixelLimit(work, budgetBytes);
  if (size.pixels() <= limit) return {};
  char megapixels[32];
  std::snprintf(megapixels, sizeof megapixels, "%.1f", static_cast<double>(limit) / 1e6);
  return Fail(tooLarge(size, std::string("more than the ") + megapixels +
                                 " megapixels one job may hold in memory"),
              FailureReason::TooLarge);
}

Status CheckJxlFits(std::string_view fileBytes, PictureWork work, std::uint64_t budgetBytes) {
  Result<PictureSize> size = ReadJxlDeclaredSize(fileBytes);
  if (!size) return size.error();
  return RequirePictureFits(*size, work, budgetBytes);
}

}  // namespace tavrin
