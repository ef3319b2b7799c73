/*
 * Checks thumbnail decoding from bytes in memory and from files on disk. Generated pictures are
 * encoded, decoded to a small square and compared with the pixels that the centre-square grid
 * picks from the source. Lossless formats must match exactly, JPEG within a tolerance, and a JXL
 * made from a JPEG must equal the thumbnail of that JPEG. The remaining tests feed cut, damaged,
 * misnamed or oversized input, where the decoder has to return an error or at least survive.
 */
#include <gtest/gtest.h>
#include <sys/resource.h>

#include "services/image_decode.h"
#include "services/thumbnail.h"
#include "support/files.h"
#include "test_images.h"

namespace tavrin {
namespace {

using namespace test;
using Rgba = std::array<std::uint8_t, 4>;

// Pixels are row-major with four bytes each. Widening y first keeps the offset from overflowing
// int on large pictures; x and y must lie inside the image.
Rgba pixelAt(const RgbaImage& image, int x, int y) {
  const std::uint8_t* p = &image.Pixels[(size_t(y) * image.Width + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

// The thumbnail must hold, at (j, i), the source pixel nearest to the centre square's grid.
void expectCentreSquareOf(const RgbaImage& thumb, const RgbaImage& source) {
  // A failed ASSERT leaves just this helper, not the calling test, so nothing that relies on a
  // match should follow the call.
  ASSERT_EQ(thumb.Width, kThumbnailSize);
  ASSERT_EQ(thumb.Height, kThumbnailSize);
  const int side = std::min(source.Width, source.Height);
  // For a 400 x 300 source, side is 300, left 50 and top 0, so column 55 of a 56-pixel thumbnail
  // reads source x = 50 + 300 * 55 / 56 = 344. The division rounds down. With a 5 x 3 source, side
  // is 3, and columns 0 to 18 all read x = 1.
  const int left = (source.Width - side) / 2, top = (source.Height - side) / 2;
  for (int i = 0; i < kThumbnailSize; ++i) {
    for (int j = 0; j < kThumbnailSize; ++j) {
      ASSERT_EQ(pixelAt(thumb, j, i),
                pixelAt(source, left + side * j / kThumbnailSize, top + side * i / kThumbnailSize))
          << "at " << j << "," << i;
    }
  }
}

TEST(ThumbnailDecode, LosslessFormatsSampleTheCentreSquareExactly) {
  const RgbaImage wide = CoordinatePattern(400, 300);  // a 4000 x 3000 photo at a tenth
  const RgbaImage tall = CoordinatePattern(90, 130);
  const RgbaImage tiny = CoordinatePattern(5, 3);  // smaller than the thumbnail: pixels repeat
  RgbaImage withAlpha = CoordinatePattern(64, 64);
  // Starting at byte 3 and stepping 28 bytes hits the alpha of every seventh pixel, so partly
  // transparent pixels sit among opaque ones.
  for (size_t i = 3; i < withAlpha.Pixels.size(); i += 28) withAlpha.Pixels[i] = 77;
  RgbaImage paletted = BlockPattern(120, 80, 7);
  // Every thirteenth pixel is cleared in all four channels, because the later comparison covers
  // the colour of transparent pixels as well as their alpha.
  for (size_t i = 0; i < paletted.Pixels.size(); i += 4 * 13) {
    std::fill_n(&paletted.Pixels[i], 4, 0);  // transparent pixels
  }
  struct Case {
    const char* name;
    // Held by reference, so the pictures above must outlive the table.
    const RgbaImage& source;
    Bytes bytes;
  };
  // For cjxl, "-d 0" asks for lossless coding, which the exact comparison needs. The container
  // option switches between a boxed file and a bare codestream, two different file beginnings for
  // the decoder to recognise.
  const Case cases[] = {
      {"png", wide, EncodePng(wide)},
      {"png interlaced", wide, EncodePng(wide, true)},
      {"png tall interlaced", tall, EncodePng(tall, true)},
      {"png tiny interlaced", tiny, EncodePng(tiny, true)},
      {"png alpha", withAlpha, EncodePng(withAlpha)},
      {"bmp 24 bottom-up", wide, EncodeBmp(wide, 24)},
      {"bmp 24 top-down", tall, EncodeBmp(tall, 24, true)},
      {"bmp 32 alpha", withAlpha, EncodeBmp(withAlpha, 32)},
      {"bmp tiny", tiny, EncodeBmp(tiny, 24)},
      {"webp", wide, EncodeWebpLossless(wide)},
      {"webp odd centre", tall, EncodeWebpLossless(tall)},
      {"webp alpha", withAlpha, EncodeWebpLossless(withAlpha)},
      {"gif", paletted, EncodeGif(paletted)},
      {"gif interlaced", paletted, EncodeGif(paletted, true)},
      {"jxl of a png", wide, EncodeJxl(EncodePng(wide), ".png", "-d 0 --container=1")},
      {"jxl codestream", tall, EncodeJxl(EncodePng(tall), ".png", "-d 0 --container=0")},
      {"jxl alpha", withAlpha, EncodeJxl(EncodePng(withAlpha), ".png", "-d 0")},
      {"jxl tiny", tiny, EncodeJxl(EncodePng(tiny), ".png", "-d 0")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Result<RgbaImage> thumb = decodeThumbnailBytes(c.bytes, kThumbnailSize);
    ASSERT_TRUE(thumb.ok()) << thumb.error().message;
    expectCentreSquareOf(*thumb, c.source);
  }
}

// Lossy JPEG: blocks of colour must land where the centre-square grid puts them.
TEST(ThumbnailDecode, JpegKeepsTheCentreSquareAtEveryScale) {
  // The widths give differently sized centre squares, from 45 pixels (smaller than the thumbnail)
  // to 1125 (about twenty times its side), so the decoder meets both enlarging and strong
  // reduction.
  for (int width : {60, 200, 640, 1500}) {
    for (bool progressive : {false, true}) {
      SCOPED_TRACE(::testing::Message() << width << (progressive ? " progressive" : ""));
      const int height = width * 3 / 4;
      // Width 60 gives blocks of 7 and a margin of 2. Width 1500 gives blocks of 187, where a
      // third would be 62, so the margin is capped at 24.
      const int block = width / 8;
      // Reduced DCT scales and chroma subsampling blur block edges by a few scaled pixels.
      const int margin = std::max(2, std::min(block / 3, 24));
      const RgbaImage source = BlockPattern(width, height, block);
      Result<RgbaImage> thumb = decodeThumbnailBytes(EncodeJpeg(source, 95, progressive), 56);
      ASSERT_TRUE(thumb.ok()) << thumb.error().message;
      // The height is the shorter side, so the square spans it fully and only the left edge needs
      // an offset. For 60 x 45 that offset is 7.
      const int side = height, left = (width - side) / 2;
      for (int i = 0; i < 56; ++i) {
        for (int j = 0; j < 56; ++j) {
          const int x = left + side * j / 56, y = side * i / 56;
          // Samples near a block edge are skipped, since their colour may be mixed with the
          // neighbour's. With blocks of 7 and a margin of 2, offsets 2 to 4 are compared in each
          // direction.
          if (x % block < margin || x % block >= block - margin || y % block < margin ||
              y % block >= block - margin) {
            continue;
          }
          const Rgba want = pixelAt(source, x, y), got = pixelAt(*thumb, j, i);
          // The tolerance of 40 absorbs compression loss but not a wrong block: two palette
          // colours that can be confused differ by far more in some channel. Alpha has to be exact
          // because JPEG stores none.
          for (int k = 0; k < 3; ++k) ASSERT_NEAR(got[k], want[k], 40) << j << "," << i;
          ASSERT_EQ(got[3], 255);
        }
      }
    }
  }
}

// A JXL that carries a JPEG shows just what that JPEG shows: it is rebuilt and scaled as one.
TEST(ThumbnailDecode, JxlOfAJpegShowsTheJpegItCarries) {
  for (int width : {60, 1500}) {
    for (bool progressive : {false, true}) {
      SCOPED_TRACE(::testing::Message() << width << (progressive ? " progressive" : ""));
      const Bytes jpeg = EncodeJpeg(BlockPattern(width, width * 2 / 3, 12), 90, progressive);
      // This option makes cjxl repack the JPEG's own coefficients instead of encoding its pixels
      // afresh, which is why the comparison below can demand identical bytes.
      const Bytes jxl = EncodeJxl(jpeg, ".jpg", "--lossless_jpeg=1");
      // An empty result means the cjxl run failed, which is reported here rather than as a
      // decoding error.
      ASSERT_FALSE(jxl.empty());
      Result<RgbaImage> want = decodeThumbnailBytes(jpeg, 56), got = decodeThumbnailBytes(jxl, 56);
      ASSERT_TRUE(want.ok() && got.ok()) << (got.ok() ? "" : got.error().message);
      EXPECT_EQ(got->Pixels, want->Pixels);
    }
  }
}

TEST(ThumbnailDecode, FormatIsRecognisedByContentNotName) {
  TempDir dir;
  // The name says PNG while the content is JPEG, so trusting the extension would choose the wrong
  // decoder.
  writeFile(dir / "photo.png", EncodeJpeg(BlockPattern(100, 100, 10), 90));
  writeFile(dir / "no-extension", EncodePng(CoordinatePattern(70, 70)));
  EXPECT_TRUE(decodeSquareThumbnail(dir / "photo.png", 56).ok());
  EXPECT_TRUE(decodeSquareThumbnail(dir / "no-extension", 56).ok());
}

TEST(ThumbnailDecode, BadInputFailsQuietly) {
  const RgbaImage source = BlockPattern(96, 64, 8);
  const Bytes valid[] = {EncodeJpeg(source, 90),
                         EncodeJpeg(source, 90, true),
                         EncodePng(source),
                         EncodePng(source, true),
                         EncodeGif(source),
                         EncodeBmp(source, 24),
                         EncodeWebpLossless(source),
                         EncodeJxl(EncodePng(source), ".png", "-d 0"),
                         EncodeJxl(EncodeJpeg(source, 90), ".jpg", "--lossless_jpeg=1")};
  for (const Bytes& bytes : valid) {
    // The lengths reach from a missing tail down to a bare signature and nothing at all. Sizes are
    // unsigned, so each encoding must be at least 20 bytes long for the second length to be valid.
    for (size_t keep : {bytes.size() / 2, bytes.size() - 20, size_t(12), size_t(3), size_t(0)}) {
      const Bytes cut(bytes.begin(), bytes.begin() + static_cast<long>(keep));
      EXPECT_FALSE(decodeThumbnailBytes(cut, 56).ok()) << "kept " << keep << " of " << bytes.size();
    }
    // Damage in the middle must never crash; whether it decodes depends on the format.
    Bytes damaged = bytes;
    // XOR with a non-zero value changes each byte it touches. Starting a third of the way in
    // leaves the file's beginning intact, so the damage gets past format recognition.
    for (size_t i = damaged.size() / 3; i < damaged.size(); i += 7) damaged[i] ^= 0x5A;
    (void)decodeThumbnailBytes(damaged, 56);
  }
  EXPECT_FALSE(decodeThumbnailBytes(Bytes{'h', 'e', 'l', 'l', 'o'}, 56).ok());
  Bytes oddHeader = EncodeBmp(source, 32);  // bit masks announced, header too short to hold them
  // Byte 14 is the low byte of the info header size, written as 56. At 49 the header exceeds the
  // basic 40 bytes, but the three colour masks would need 52.
  oddHeader[14] = 49;
  EXPECT_FALSE(decodeThumbnailBytes(oddHeader, 56).ok());

  TempDir dir;
  // An empty file, a missing one and a directory must each come back as a failed result.
  writeFile(dir / "empty.jpg", "");
  EXPECT_FALSE(decodeSquareThumbnail(dir / "empty.jpg", 56).ok());
  EXPECT_FALSE(decodeSquareThumbnail(dir / "missing.jpg", 56).ok());
  EXPECT_FALSE(decodeSquareThumbnail(dir.path(), 56).ok());
}

TEST(ThumbnailDecode, HugeClaimedDimensionsAreRefused) {
  const struct {
    const char* name;
    Bytes bytes;
  } bombs[] = {{"jpeg", JpegBomb()}, {"png", PngBomb()},   {"gif", GifBomb()},
               {"bmp", BmpBomb()},   {"webp", WebpBomb()}, {"jxl", JxlBomb()}};
  for (const auto& bomb : bombs) {
    Result<RgbaImage> thumb = decodeThumbnailBytes(bomb.bytes, 56);
    ASSERT_FALSE(thumb.ok()) << bomb.name;
    // The reason is checked as well, because these files also lack pixel data and could fail for
    // that instead of for their size.
    EXPECT_NE(thumb.error().message.find("too large"), std::string::npos)
        << bomb.name << ": " << thumb.error().message;
  }
}

TEST(ThumbnailDecode, AChunkDeclaringGigabytesIsNotAllocated) {
  // The header of a real PNG, then a text chunk declaring 2 GB and holding nothing.
  Bytes png = EncodePng(BlockPattern(8, 8, 2));
  // Keeps the 8-byte signature and the 25-byte IHDR chunk: length 4, type 4, data 13 and checksum
  // 4.
  png.resize(33);
  for (const char c : std::string("\x7F\xFF\xFF\xFFtEXt", 8))
    png.push_back(static_cast<std::uint8_t>(c));
  rusage before{}, after{};
  ::getrusage(RUSAGE_SELF, &before);
  EXPECT_FALSE(decodeThumbnailBytes(png, 56).ok());
  ::getrusage(RUSAGE_SELF, &after);
  // On Linux ru_maxrss is the peak resident size in kilobytes, so the decode may raise the peak by
  // less than 64 MB.
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
}

}  // namespace
}  // namespace tavrin
