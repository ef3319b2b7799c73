/*
 * Builds PNG files from their parts and takes them apart again. One function makes up its own
 * samples, deflates them and frames the pieces; another walks an existing file and frames each of
 * its chunks anew with others put between, so lengths and CRCs are computed afresh rather than
 * copied. Both frame through the same helper, and no state is kept between calls.
 */
#include "support/raw_png.h"

#include <zlib.h>

#include <cstdint>

namespace tavrin::test {

namespace {

std::string chunk(const std::string& type, const std::string& data);

std::string bigEndian32(std::uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8),
          static_cast<char>(v)};
}

std::uint32_t readBigEndian32(const std::string& s, std::size_t at) {
  std::uint32_t v = 0;
  // The cast matters where char is signed: a byte of 0x80 would otherwise widen to 0xFFFFFF80 and
  // overwrite the bytes read before it. The caller makes sure that four bytes are there.
  for (int i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

std::string chunk(const std::string& type, const std::string& data) {
  const std::string body = type + data;
  // The CRC covers type and data but not the length field, and the length counts the data alone.
  const auto crc = static_cast<std::uint32_t>(
      crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  return bigEndian32(static_cast<std::uint32_t>(data.size())) + body + bigEndian32(crc);
}

int channelsOf(int colourType) {
  switch (colourType) {
    case 0:
    case 3:
      return 1;
    case 4:
      return 2;
    case 6:
      return 4;
    default:
      return 3;
  }
}

}  // namespace

std::string rawPng(const RawPng& png) {
  // Below 8 bits every byte packs several samples; any byte is valid, palette indices included
  // when the palette is full.
  const int samples = png.bitDepth < 8
                          ? (png.width * channelsOf(png.colourType) * png.bitDepth + 7) / 8
                          : png.width * channelsOf(png.colourType);
  std::string rows;
  for (int y = 0; y < png.height; ++y) {
    // Each PNG row starts with its filter type; 0 means the bytes are stored as they are.
    rows += '\0';
    // Below 8 bits this counts packed bytes: ten 4-bit gray pixels take (10 * 1 * 4 + 7) / 8 = 5.
    for (int i = 0; i < samples; ++i) {
      // A gradient with a little grain, as a photo: the encoder shrinks it, deflate less so.
      const unsigned grain =
          (static_cast<unsigned>(i * 7919 + y * 104729 + png.seed) * 2654435761u) >> 29;
      // The shift by 29 leaves the top three bits of a 32-bit product, so grain is 0 to 7; the
      // mask wraps the ramp from 255 to 0.
      rows += static_cast<char>((i + y * 2 + png.seed + static_cast<int>(grain)) & 0xFF);
      // PNG stores 16-bit samples high byte first, so the grain fills the low byte, at most 7 * 31
      // = 217.
      if (png.bitDepth == 16) rows += static_cast<char>(grain * 31);
    }
  }
  // Room for the worst case; compress then sets size to what it used, and the resize below drops
  // the rest.
  uLongf size = compressBound(static_cast<uLong>(rows.size()));
  std::string packed(size, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(rows.data()), rows.size());
  packed.resize(size);
  std::string ihdr = bigEndian32(static_cast<std::uint32_t>(png.width)) +
                     bigEndian32(static_cast<std::uint32_t>(png.height));
  // The three zeros are the compression method, the filter method and no interlacing.
  ihdr += {static_cast<char>(png.bitDepth), static_cast<char>(png.colourType), 0, 0, 0};
  std::string out = "\x89PNG\r\n\x1a\n" + chunk("IHDR", ihdr);
  for (const RawChunk& c : png.before) out += chunk(c.first, c.second);
  out += chunk("IDAT", packed);
  for (const RawChunk& c : png.after) out += chunk(c.first, c.second);
  return out + chunk("IEND", "") + png.tail;
}

std::string pngWithChunks(const std::string& png, const std::vector<RawChunk>& before,
                          const std::vector<RawChunk>& after, const std::string& tail) {
  std::string out = png.substr(0, 8);
  bool imageSeen = false;
  for (const RawChunk& c : pngChunks(png)) {
    // Image data may be split over several IDAT chunks; the flag keeps `before` from being
    // repeated ahead of each.
    if (c.first == "IDAT" && !imageSeen) {
      for (const RawChunk& b : before) out += chunk(b.first, b.second);
      imageSeen = true;
    }
    // `after` lands directly ahead of IEND, so also behind any other chunks that follow the image
    // data.
    if (c.first == "IEND") {
      for (const RawChunk& a : after) out += chunk(a.first, a.second);
    }
    out += chunk(c.first, c.second);
  }
  return out + tail;
}

std::vector<RawChunk> pngChunks(const std::string& file) {
  std::vector<RawChunk> chunks;
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = readBigEndian32(file, at);
    // The loop condition keeps this subtraction from wrapping. A chunk that claims more than the
    // file holds ends the walk, and the chunks found so far are returned.
    if (length > file.size() - at - 12) break;
    chunks.emplace_back(file.substr(at + 4, 4), file.substr(at + 8, length));
    at += 12 + length;
    if (chunks.back().first == "IEND") break;
  }
  return chunks;
}

}  // namespace tavrin::test
