// BMP thumbnails. The format stores rows at fixed offsets, so only the sampled rows are read.
// Supported: 1, 4 and 8 bits with a palette, 16, 24 and 32 bits, uncompressed or with bit masks.

#include <bit>
#include <string>

#include "services/image_decode.h"
#include "services/image_sampler.h"

namespace tavrin {
namespace {

// Reads a BMP in two stages. readLayout checks the headers and works out size, masks, palette and
// row stride; decodeBmpThumbnail then lets SquareSampler choose rows and columns and converts just
// those pixels to RGBA. readLayout also makes sure that the data holds as many full rows as the
// height claims, and the pixel reads rely on it; only palette indexes are checked while sampling.
constexpr std::uint32_t kRgb = 0;
constexpr std::uint32_t kBitFields = 3;
constexpr size_t kFileHeaderSize = 14;
constexpr std::uint32_t kCoreHeaderSize = 12;  // the old OS/2 header

std::uint32_t le32(const std::uint8_t* p) {
  // Built byte by byte, so the host's byte order does not matter. The top byte is cast before its
  // shift, because 0x80 << 24 does not fit an int.
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}
std::uint16_t le16(const std::uint8_t* p) {
  return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

// One colour channel described by a bit mask, widened to 8 bits.
struct Channel {
  std::uint32_t mask = 0;
  int shift = 0;
  std::uint32_t max = 0;

  // The mask 0x03E0 gives shift 5 and max 31. An empty mask leaves max at zero, which the call
  // operator tests before it divides.
  explicit Channel(std::uint32_t m) : mask(m) {
    if (!m) return;
    shift = std::countr_zero(m);
    max = m >> shift;
  }
  std::uint8_t operator()(std::uint32_t pixel) const {
    if (!max) return 0;
    // Scales the field so that its largest value becomes 255: with a max of 31, 31 gives 255 and
    // 16 gives 131.
    return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255u / max);
  }
};

// What readLayout learned. The sign of the stored height lives in topDown, and a zero fourth mask
// means that the pixels are opaque.
struct BmpLayout {
  std::int64_t width = 0;
  std::int64_t height = 0;
  bool topDown = false;
  int bitsPerPixel = 0;
  std::uint32_t compression = kRgb;
  std::uint32_t masks[4] = {};  // red, green, blue, alpha
  size_t pixelOffset = 0;
  size_t stride = 0;
  std::vector<Rgba> palette;
};

void setColourMasks(BmpLayout& bmp, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  bmp.masks[0] = red;
  bmp.masks[1] = green;
  bmp.masks[2] = blue;
}

Result<BmpLayout> readLayout(ThumbnailBytes data) {
  auto truncated = [] { return Fail("invalid BMP: truncated header"); };
  // Fourteen bytes of file header and the four that tell the length of the next one.
  if (data.size() < kFileHeaderSize + 4) return truncated();
  const std::uint8_t* p = data.data();
  BmpLayout bmp;
  bmp.pixelOffset = le32(p + 10);
  const std::uint32_t headerSize = le32(p + 14);
  if (headerSize != kCoreHeaderSize && headerSize < 40) return Fail("invalid BMP: unknown header");
  if (data.size() < kFileHeaderSize + headerSize) return truncated();
  const std::uint8_t* h = p + kFileHeaderSize;
  std::uint32_t paletteEntries = 0;
  if (headerSize == kCoreHeaderSize) {
    bmp.width = le16(h + 4);
    bmp.height = le16(h + 6);
    bmp.bitsPerPixel = le16(h + 10);
  } else {
    bmp.width = static_cast<std::int32_t>(le32(h + 4));
    const std::int64_t height = static_cast<std::int32_t>(le32(h + 8));
    bmp.topDown = height < 0;
    // A negative height marks rows stored from the top down. In 64 bits even -2147483648 can be
    // negated.
    bmp.height = bmp.topDown ? -height : height;
    bmp.bitsPerPixel = le16(h + 14);
    bmp.compression = le32(h + 16);
    paletteEntries = le32(h + 32);
  }
  size_t after = kFileHeaderSize + headerSize;
  if (bmp.compression == kBitFields) {
    if (headerSize == 40) {  // the masks follow the short header
      if (data.size() < after + 12) return truncated();
      for (int i = 0; i < 3; ++i) bmp.masks[i] = le32(p + after + 4 * i);
      after += 12;
    } else if (headerSize < 52) {
      return Fail("invalid BMP: header too short for its masks");
    } else {
      // Longer headers hold the masks themselves, at bytes 40, 44 and 48, hence the 52 asked for
      // above. The alpha mask at 52 needs 56.
      for (int i = 0; i < 3; ++i) bmp.masks[i] = le32(h + 40 + 4 * i);
      if (headerSize >= 56) bmp.masks[3] = le32(h + 52);
    }
  } else if (bmp.compression != kRgb) {
    return Fail("unsupported BMP compression");
  }
  switch (bmp.bitsPerPixel) {
    case 1:
    case 4:
    case 8:
    case 24:
      break;
    case 16:  // without masks: five bits per channel
      if (bmp.compression == kRgb) setColourMasks(bmp, 0x7C00, 0x03E0, 0x001F);
      break;
    case 32:  // without masks: BGR and an unused byte
      if (bmp.compression == kRgb) setColourMasks(bmp, 0xFF0000, 0xFF00, 0xFF);
      break;
    default:
      return Fail("unsupported BMP depth");
  }
  // Masks describe 16-bit and 32-bit pixels only; the other depths must be plain.
  if ((bmp.bitsPerPixel <= 8 || bmp.bitsPerPixel == 24) && bmp.compression != kRgb) {
    return Fail("unsupported BMP compression");
  }
  if (Status s = checkPixelLimit(bmp.width, bmp.height); !s) return s.error();
  if (bmp.bitsPerPixel <= 8) {
    const std::uint32_t most = 1u << bmp.bitsPerPixel;
    // Zero stands for the full table, and a larger claim is cut to it: 16 entries at 4 bits.
    const std::uint32_t count =
        paletteEntries == 0 || paletteEntries > most ? most : paletteEntries;
    const size_t entrySize = headerSize == kCoreHeaderSize ? 3 : 4;
    if (data.size() < after + count * entrySize) return truncated();
    for (std::uint32_t i = 0; i < count; ++i) {
      const std::uint8_t* e = p + after + i * entrySize;
      // Entries are stored blue, green, red. The fourth byte, present except with the old header,
      // is ignored.
      bmp.palette.push_back({e[2], e[1], e[0], 255});
    }
  }
  // Rows are padded to four bytes: 5 pixels of 24 bits are 120 bits, and (120 + 31) / 32 * 4 gives
  // 16 bytes.
  bmp.stride = static_cast<size_t>((bmp.width * bmp.bitsPerPixel + 31) / 32 * 4);
  // Dividing the remaining bytes by the stride avoids a product that could overflow: 100 bytes at
  // a stride of 16 hold 6 rows, so a height of 7 fails. The tests before it keep the subtraction
  // from wrapping and the divisor above zero.
  if (bmp.width > 0 && bmp.height > 0 &&
      (bmp.pixelOffset > data.size() ||
       static_cast<std::uint64_t>(data.size() - bmp.pixelOffset) / bmp.stride <
           static_cast<std::uint64_t>(bmp.height))) {
    return Fail("invalid BMP: truncated pixel data");
  }
  return bmp;
}

}  // namespace

Result<RgbaImage> decodeBmpThumbnail(ThumbnailBytes data, int size) {
  Result<BmpLayout> layout = readLayout(data);
  if (!layout) return layout.error();
  const BmpLayout& bmp = *layout;
  Result<SquareSampler> sampler = SquareSampler::For(bmp.width, bmp.height, size);
  if (!sampler) return sampler.error();

  const Channel red(bmp.masks[0]), green(bmp.masks[1]), blue(bmp.masks[2]), alpha(bmp.masks[3]);
  // The lambda can only return a pixel, so it reports a bad index through this flag, which is read
  // once the rows are done.
  bool badIndex = false;
  auto pixelIn = [&](const std::uint8_t* row, int x) -> Rgba {
    switch (bmp.bitsPerPixel) {
      case 1:
      case 4:
      case 8: {
        const int bits = bmp.bitsPerPixel;
        const int bitOffset = x * bits;
        // The leftmost pixel sits in the highest bits. At 4 bits, x = 0 shifts by 4 and x = 1 by
        // 0, both in byte 0.
        const int index = (row[bitOffset / 8] >> (8 - bits - bitOffset % 8)) & ((1 << bits) - 1);
        // The table may be shorter than the depth allows, so an index that fits its bits can still
        // lie past the end.
        if (static_cast<size_t>(index) >= bmp.palette.size()) {
          badIndex = true;
          return {};
        }
        return bmp.palette[index];
      }
      case 24:
        return {row[x * 3 + 2], row[x * 3 + 1], row[x * 3], 255};
      default: {
        const std::uint32_t v = bmp.bitsPerPixel == 16 ? le16(row + x * 2) : le32(row + x * 4);
        return {red(v), green(v), blue(v), bmp.masks[3] ? alpha(v) : std::uint8_t{255}};
      }
    }
  };
  int previous = -1;
  for (int y : sampler->Rows()) {
    if (y == previous) continue;  // repeated rows of a small picture are all filled at once
    previous = y;
    // Without topDown the bottom row comes first: at height 10, row 0 of the picture is stored row
    // 9.
    const std::int64_t stored = bmp.topDown ? y : bmp.height - 1 - y;
    const std::uint8_t* row = data.data() + bmp.pixelOffset + stored * bmp.stride;
    sampler->TakeRow(y, [&](int x) { return pixelIn(row, x); });
  }
  if (badIndex) return Fail("invalid BMP: pixel outside the colour table");
  return sampler->Finish();
}

}  // namespace tavrin
