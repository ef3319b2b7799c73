/*
 * Generates test pictures and encodes them in the formats the decoder reads. The two patterns
 * supply pixels whose right values are easy to predict, and the encoders use libraries, the shared
 * picture helpers, the cjxl program or, for BMP, bytes written by hand. Most of the bomb functions
 * take a small valid encoding and overwrite its size fields at fixed offsets, so they depend on
 * the exact layout their encoder produces; the JXL one builds its header bit by bit.
 */
#include "test_images.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <stdexcept>

#include <gif_lib.h>
#include <webp/encode.h>
#include <zlib.h>

#include "support/files.h"
#include "support/pictures.h"

namespace tavrin::test {
namespace {

void putBigEndian32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24);
  p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8);
  p[3] = static_cast<std::uint8_t>(v);
}

// Appends the low byte first: 296 in two bytes becomes 0x28, 0x01.
void putLittleEndian(Bytes& out, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// giflib calls this for each piece of output. UserData is the vector handed to EGifOpen, and
// returning the full length reports success.
int writeToVector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<Bytes*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

PixelRows rowsOf(const RgbaImage& image) {
  return {image.Pixels, image.Width, image.Height, PixelLayout::Rgba};
}

Bytes bytesOf(const std::string& encoded) {
  return Bytes(encoded.begin(), encoded.end());
}

}  // namespace

RgbaImage CoordinatePattern(int width, int height) {
  RgbaImage image{width, height, std::vector<std::uint8_t>(size_t(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      std::uint8_t* p = &image.Pixels[(size_t(y) * width + x) * 4];
      p[0] = static_cast<std::uint8_t>(x % 256);
      p[1] = static_cast<std::uint8_t>(y % 256);
      // Pixel (300, 5) becomes red 44, green 5, blue 16. The blue channel keeps positions distinct
      // as long as both sides are at most 4096.
      p[2] = static_cast<std::uint8_t>((x / 256) * 16 + y / 256);
      p[3] = 255;
    }
  }
  return image;
}

RgbaImage BlockPattern(int width, int height, int block) {
  static constexpr std::uint8_t kColours[][3] = {{230, 30, 30},   {30, 200, 40}, {40, 60, 220},
                                                 {240, 240, 240}, {20, 20, 20},  {250, 200, 0}};
  RgbaImage image{width, height, std::vector<std::uint8_t>(size_t(width) * height * 4)};
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // One block to the right moves one colour on and one block down moves two, so touching
      // blocks differ. With a block of 8, pixel (17, 9) gives 2 + 2 * 1 = 4, the dark grey. The
      // block size must be above zero.
      const auto& c = kColours[(x / block + 2 * (y / block)) % 6];
      std::uint8_t* p = &image.Pixels[(size_t(y) * width + x) * 4];
      std::memcpy(p, c, 3);
      p[3] = 255;
    }
  }
  return image;
}

Bytes EncodeJpeg(const RgbaImage& image, int quality, bool progressive) {
  return bytesOf(jpegFromPixels(rowsOf(image), {.quality = quality, .progressive = progressive}));
}

Bytes EncodePng(const RgbaImage& image, bool interlaced) {
  return bytesOf(pngFromPixels(rowsOf(image), interlaced));
}

Bytes EncodeGif(const RgbaImage& image, bool interlaced) {
  std::map<std::uint32_t, int> indexOf;
  std::vector<GifColorType> colours;
  std::vector<GifPixelType> indices(size_t(image.Width) * image.Height);
  int transparent = NO_TRANSPARENT_COLOR;
  for (size_t i = 0; i < indices.size(); ++i) {
    const std::uint8_t* p = &image.Pixels[i * 4];
    // Opaque keys fit in 24 bits, so the transparent key cannot collide with one, and transparent
    // pixels get an entry apart from real black.
    const std::uint32_t key = p[3] == 0 ? 0xFF000000u : (p[0] << 16 | p[1] << 8 | p[2]);
    // Numbers colours in order of first appearance; a colour seen before keeps its index.
    auto [it, added] = indexOf.try_emplace(key, static_cast<int>(colours.size()));
    if (added) {
      colours.push_back({p[0], p[1], p[2]});
      if (key == 0xFF000000u) transparent = it->second;
    }
    // An index above 255 would be cut short here, but the check after the loop then throws and the
    // indices go unused.
    indices[i] = static_cast<GifPixelType>(it->second);
  }
  // GIF colour tables hold a power of two entries, so 5 colours are padded to 8 with blank ones. n
  // & (n - 1) is zero just when n is a power of two.
  if (colours.size() > 256) throw std::runtime_error("too many colours for GIF");
  while (colours.size() < 256 && (colours.size() & (colours.size() - 1))) colours.push_back({});
  // One colour passes the power-of-two test, yet the smallest GIF table has two entries.
  if (colours.size() < 2) colours.resize(2);
  Bytes out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, &writeToVector, &error);
  ColorMapObject* map = GifMakeMapObject(static_cast<int>(colours.size()), colours.data());
  // Transparency needs the GIF89 format, which introduced the control extension written below.
  EGifSetGifVersion(gif, true);
  EGifPutScreenDesc(gif, image.Width, image.Height, 8, 0, map);
  // The extension applies to the image that follows it, so it has to come before the image
  // descriptor.
  if (transparent != NO_TRANSPARENT_COLOR) {
    GraphicsControlBlock control{};
    control.TransparentColor = transparent;
    GifByteType ext[4];
    const size_t n = EGifGCBToExtension(&control, ext);
    EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), ext);
  }
  EGifPutImageDesc(gif, 0, 0, image.Width, image.Height, interlaced, nullptr);
  // An interlaced frame is written in pass order; the rows stay in picture order here.
  std::vector<int> order;
  if (interlaced) {
    for (int pass = 0; pass < 4; ++pass) {
      // A height of 10 gives rows 0, 8, then 4, then 2, 6, then 1, 3, 5, 7, 9, so each row is
      // written once.
      constexpr int kStart[] = {0, 4, 2, 1}, kStep[] = {8, 8, 4, 2};
      for (int y = kStart[pass]; y < image.Height; y += kStep[pass]) order.push_back(y);
    }
  } else {
    for (int y = 0; y < image.Height; ++y) order.push_back(y);
  }
  for (int y : order) EGifPutLine(gif, &indices[size_t(y) * image.Width], image.Width);
  // Closing writes the end of the file through writeToVector, so the output is complete only after
  // this call. The colour map made here is freed separately.
  EGifCloseFile(gif, &error);
  GifFreeMapObject(map);
  return out;
}

Bytes EncodeBmp(const RgbaImage& image, int bitsPerPixel, bool topDown) {
  // Rows are padded to a multiple of 4 bytes: 5 pixels at 24 bits take 15 bytes, and (120 + 31) /
  // 32 * 4 gives 16.
  const size_t stride = (size_t(image.Width) * bitsPerPixel + 31) / 32 * 4;
  // The 56 bytes are the basic 40 plus four masks of 4 bytes each.
  const std::uint32_t headerSize = bitsPerPixel == 32 ? 56 : 40;
  const std::uint32_t offset = 14 + headerSize;
  Bytes out{'B', 'M'};
  putLittleEndian(out, static_cast<std::uint32_t>(offset + stride * image.Height), 4);
  putLittleEndian(out, 0, 4);
  putLittleEndian(out, offset, 4);
  putLittleEndian(out, headerSize, 4);
  putLittleEndian(out, image.Width, 4);
  // A negative height is how BMP marks rows stored from the top down. The cast keeps its two's
  // complement bits.
  putLittleEndian(out, static_cast<std::uint32_t>(topDown ? -image.Height : image.Height), 4);
  putLittleEndian(out, 1, 2);
  putLittleEndian(out, bitsPerPixel, 2);
  putLittleEndian(out, bitsPerPixel == 32 ? 3 : 0, 4);  // 32 bits carry masks with alpha
  putLittleEndian(out, static_cast<std::uint32_t>(stride * image.Height), 4);
  // Horizontal and vertical resolution, colours used and important colours, all left at zero.
  for (int i = 0; i < 4; ++i) putLittleEndian(out, 0, 4);
  if (bitsPerPixel == 32) {
    for (std::uint32_t mask : {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u}) {
      putLittleEndian(out, mask, 4);
    }
  }
  for (int row = 0; row < image.Height; ++row) {
    const int y = topDown ? row : image.Height - 1 - row;
    const size_t start = out.size();
    for (int x = 0; x < image.Width; ++x) {
      const std::uint8_t* p = &image.Pixels[(size_t(y) * image.Width + x) * 4];
      // BMP stores blue first. With alpha last, each 32-bit pixel read as a little-endian number
      // agrees with the masks above.
      out.insert(out.end(), {p[2], p[1], p[0]});
      if (bitsPerPixel == 32) out.push_back(p[3]);
    }
    // Fills the row up to its stride with zeros.
    out.resize(start + stride, 0);
  }
  return out;
}

Bytes EncodeWebpLossless(const RgbaImage& image) {
  std::uint8_t* data = nullptr;
  const size_t size = WebPEncodeLosslessRGBA(image.Pixels.data(), image.Width, image.Height,
                                             image.Width * 4, &data);
  // The buffer belongs to libwebp, so it is copied first and then released with WebPFree.
  Bytes out(data, data + size);
  WebPFree(data);
  return out;
}

Bytes JpegBomb() {
  Bytes jpeg = EncodeJpeg(BlockPattern(16, 16, 8), 80);
  // After the two marker bytes come a 2-byte length and one precision byte, which puts the height
  // at i + 5 and the width at i + 7. Both become 0xFDE8, or 65000. The loop bound keeps i + 8
  // inside the data. 0xC0 marks a baseline frame, so the source must not be progressive.
  for (size_t i = 0; i + 8 < jpeg.size(); ++i) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // start of frame: height, then width
      jpeg[i + 5] = jpeg[i + 7] = 0xFD;
      jpeg[i + 6] = jpeg[i + 8] = 0xE8;
      break;
    }
  }
  return jpeg;
}

Bytes PngBomb() {
  Bytes png = EncodePng(BlockPattern(16, 16, 8));
  putBigEndian32(&png[16], 20000);  // IHDR width
  putBigEndian32(&png[20], 20000);  // IHDR height
  // The checksum covers the 4-byte chunk type and its 13 data bytes, starting at offset 12. It is
  // recomputed so that the file is not refused for a bad checksum before its size is looked at.
  putBigEndian32(&png[29], static_cast<std::uint32_t>(crc32(0, &png[12], 17)));
  return png;
}

Bytes GifBomb() {
  Bytes gif = EncodeGif(BlockPattern(16, 16, 8));
  for (size_t at : {size_t(6), size_t(8)}) gif[at] = gif[at + 1] = 0xFF;  // screen width, height
  // The low three bits of byte 10 hold the table size: 1 means 2 << 1 = 4 colours.
  const size_t colours = size_t(2) << (gif[10] & 7);
  // The 13 bytes are the signature and screen descriptor. With 4 colours the image descriptor
  // starts at 25. This holds because the pattern is opaque, so no control extension comes in
  // between.
  const size_t descriptor = 13 + 3 * colours;
  // Width and height follow the separator byte and the 2-byte left and top offsets; each becomes
  // 65535.
  for (size_t at : {descriptor + 5, descriptor + 7}) gif[at] = gif[at + 1] = 0xFF;
  return gif;
}

Bytes BmpBomb() {
  Bytes bmp = EncodeBmp(BlockPattern(4, 4, 2), 24);
  // 100000 is 0x000186A0, stored low byte first. The fourth byte of each field is already zero in
  // a 4 x 4 picture.
  bmp[18] = bmp[22] = 0xA0;  // width and height 100000
  bmp[19] = bmp[23] = 0x86;
  bmp[20] = bmp[24] = 0x01;
  return bmp;
}

Bytes WebpBomb() {
  Bytes webp = EncodeWebpLossless(BlockPattern(16, 16, 8));
  // VP8L header: 14 bits width - 1, 14 bits height - 1, then the alpha and version bits.
  const std::uint32_t bits =
      webp[21] | webp[22] << 8 | webp[23] << 16 | std::uint32_t(webp[24]) << 24;
  // Keeps the top four bits and fills both size fields. Since they store the size minus one,
  // 0x3FFF claims 16384 pixels a side.
  const std::uint32_t huge = (bits & 0xF0000000u) | 0x3FFFu | 0x3FFFu << 14;
  for (int i = 0; i < 4; ++i) webp[21 + i] = static_cast<std::uint8_t>(huge >> (8 * i));
  return webp;
}

Bytes EncodeJxl(const Bytes& source, const std::string& extension, const std::string& options) {
  TempDir dir;
  const std::string in = writeFile(dir / ("source" + extension), source);
  const std::string out = dir / "result.jxl";
  // The paths are quoted, while the options are left bare so that the shell splits them into
  // separate arguments. The output is silenced, leaving the exit status as the sign of failure.
  const std::string command = "cjxl '" + in + "' '" + out + "' " + options + " >/dev/null 2>&1";
  if (std::system(command.c_str()) != 0) return {};
  return bytesOf(readFile(out));
}

Bytes JxlBomb() {
  // A bare codestream whose size header claims 65536 x 65536 pixels, and nothing after it.
  std::uint64_t bits = 0;
  int count = 0;
  // Packs fields from the lowest bit upwards. A value must fit its width, or it would spill into
  // the next field, and the total must stay within 64 bits.
  auto put = [&](std::uint64_t value, int width) {
    bits |= value << count;
    count += width;
  };
  put(0, 1);                  // not a small picture
  // The 2-bit selector picks the 18-bit form of the size field that follows it.
  put(2, 2), put(65535, 18);  // height - 1, in 18 bits
  put(0, 3);                  // no aspect ratio: the width follows
  put(2, 2), put(65535, 18);  // width - 1, in 18 bits
  put(1, 1);                  // default metadata
  Bytes jxl = {0xFF, 0x0A};
  // The fields add up to 45 bits, so six bytes follow the signature, the last one padded with
  // zeros.
  for (int i = 0; i < count; i += 8) jxl.push_back(static_cast<std::uint8_t>(bits >> i));
  return jxl;
}

}  // namespace tavrin::test
