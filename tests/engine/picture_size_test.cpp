// Declared picture sizes read from headers, and pictures too large for memory refused before any
// decoder or encoder runs.

#include "engine/picture_size.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include "engine/source_pixels.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// Overwrites size bytes from at with the low bytes of value, the most significant first: 10000 is
// 0x2710, so with size 2 it writes 0x27, then 0x10. The range must already lie inside the string,
// as nothing here grows it.
void putBigEndian(std::string& bytes, std::size_t at, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) {
    bytes[at + static_cast<std::size_t>(i)] =
        static_cast<char>(value >> (8 * (size - 1 - i)) & 0xFF);
  }
}

// A real small JPEG whose frame header is made to declare another size.
std::string jpegDeclaring(std::uint16_t width, std::uint16_t height, JpegOptions options = {}) {
  std::string bytes = makeJpeg(options);
  // find gives npos, the largest value, for a marker that is absent, so the minimum keeps the
  // earliest frame header present. The JPEG must hold one of the four.
  std::size_t sof = std::string::npos;
  for (const char* marker : {"\xFF\xC0", "\xFF\xC2", "\xFF\xC9", "\xFF\xCA"}) {
    sof = std::min(sof, bytes.find(marker));
  }
  // After the marker come a two-byte length and a one-byte precision, so the height sits at offset
  // 5 and the width behind it at 7.
  putBigEndian(bytes, sof + 5, height, 2);
  putBigEndian(bytes, sof + 7, width, 2);
  return bytes;
}

std::string pngDeclaring(std::uint32_t width, std::uint32_t height) {
  std::string bytes = makePng(16, 16);
  // The eight-byte signature, the chunk length and the IHDR name take 16 bytes; width and height
  // follow, four bytes each. The chunk's checksum is left as it was, so the size must be read
  // without relying on it.
  putBigEndian(bytes, 16, width, 4);
  putBigEndian(bytes, 20, height, 4);
  return bytes;
}

// On Linux this is a high-water mark in kilobytes that does not fall when memory is freed, so a
// difference of two readings shows only growth beyond the earlier peak.
long peakKilobytes(int who) {
  rusage usage{};
  ::getrusage(who, &usage);
  return usage.ru_maxrss;
}

TEST(PictureSize, HeadersDeclareTheSizeWithoutDecoding) {
  // Long enough that a file cut at 1000 bytes ends inside the Exif data, before its frame header.
  const std::string exif(3000, 'x');
  // The same declared size is accepted in the arithmetic-coded row, so this refusal depends on
  // more than the size alone.
  const std::string bomb = "picture too large: it declares 10000x10000 pixels, more than its ";
  const struct {
    const char* name;
    std::string bytes;
    std::uint32_t width, height;
    std::string error;  // the start of the error when no size is given
  } cases[] = {
      {"baseline", makeJpeg({.width = 64, .height = 48}), 64, 48, ""},
      {"progressive", makeJpeg({.width = 33, .height = 17, .progressive = true}), 33, 17, ""},
      {"gray", makeJpeg({.width = 20, .height = 30, .grayscale = true}), 20, 30, ""},
      {"Exif before the frame", makeJpeg({.width = 40, .height = 8, .exif = exif}), 40, 8, ""},
      {"arithmetic coding", jpegDeclaring(10000, 10000, {.arithmetic = true}), 10000, 10000, ""},
      {"PNG", makePng(30, 20), 30, 20, ""},
      {"JPEG bomb", jpegDeclaring(10000, 10000), 0, 0, bomb},
      {"PNG bomb", pngDeclaring(10000, 10000), 0, 0, bomb},
      {"JPEG cut before its frame", makeJpeg({.exif = exif}).substr(0, 1000), 0, 0,
       "JPEG has no frame header"},
      {"JPEG declaring no rows", jpegDeclaring(64, 0), 0, 0, "JPEG declares no pixels"},
      {"PNG without IHDR", makePng(8, 8).substr(0, 20), 0, 0, "PNG has no IHDR chunk"},
      {"PNG declaring no columns", pngDeclaring(0, 5), 0, 0, "PNG declares an impossible size"},
      {"text", "not a picture", 0, 0, "source is neither a PNG nor a JPEG file"},
  };
  for (const auto& c : cases) {
    const Result<PictureSize> size = ReadDeclaredSize(c.bytes);
    if (!size) {
      // Every message starts with an empty string, so a row that expects a size needs the
      // emptiness check to fail here.
      EXPECT_TRUE(!c.error.empty() && size.error().message.starts_with(c.error))
          << c.name << ": " << size.error().message;
      continue;
    }
    // Catches the opposite case: a row that expects an error but was given a size.
    EXPECT_EQ(c.error, "") << c.name;
    EXPECT_EQ(size->width, c.width) << c.name;
    EXPECT_EQ(size->height, c.height) << c.name;
  }
}

TEST(PictureSize, TheBudgetSharesHalfOfTheMemoryAmongTheWorkers) {
  constexpr std::uint64_t kGiB = 1ULL << 30;
  const PictureSize photo{6000, 4000}, large{10000, 10000};
  const struct {
    PictureSize size;
    PictureWork work;
    std::uint64_t memory;
    int workers;
    // With 16 GiB and two workers, half is 8 GiB and each job gets 4 GiB. The large picture fits
    // that as a transcode, while its pixels do not fit even the 6 GiB share of the 24 GiB row.
    bool fits;
  } cases[] = {
      {photo, PictureWork::Transcode, 8 * kGiB, 4, true},
      {photo, PictureWork::Pixels, 16 * kGiB, 2, true},
      {photo, PictureWork::Pixels, 8 * kGiB, 4, false},
      {large, PictureWork::Transcode, 16 * kGiB, 2, true},
      {large, PictureWork::Pixels, 24 * kGiB, 2, false},
      {large, PictureWork::Pixels, 32 * kGiB, 1, true},
      {large, PictureWork::Pixels, 32 * kGiB, 0, true},  // no workers count as one
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RequirePictureFits(c.size, c.work, JobMemoryBudget(c.memory, c.workers)).ok(), c.fits)
        << c.size.width << " " << c.memory / kGiB << " GiB " << c.workers;
  }
  // 192,000,000 bytes reported as 2.0 megapixels means about 96 bytes of budget for each pixel
  // when the work is on pixels.
  const Status refused = RequirePictureFits(large, PictureWork::Pixels, 192'000'000);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message,
            "picture too large: it declares 10000x10000 pixels, more than the 2.0 megapixels one "
            "job may hold in memory");
}

TEST(PictureSize, TheProofRefusesTooLargePicturesBeforeDecoding) {
  const std::string bomb = jpegDeclaring(10000, 10000);
  const std::string large = makeJpeg({.width = 2000, .height = 1000});
  // Two small files that only declare a huge size, and one whose 2 megapixels are real: at about
  // 96 bytes a pixel, the budget below holds only 1 megapixel.
  for (const std::string& picture : {bomb, pngDeclaring(10000, 10000), large}) {
    const long before = peakKilobytes(RUSAGE_SELF);
    const Result<SourcePixels> pixels = DecodeSourcePixels(picture, 96'000'000);
    ASSERT_FALSE(pixels);
    EXPECT_TRUE(pixels.error().message.starts_with("picture too large")) << pixels.error().message;
    // The limit is 16 MiB in kilobytes. Even at one byte a pixel, a decoded 10000x10000 picture
    // would take 100,000,000 bytes and break it.
    EXPECT_LT(peakKilobytes(RUSAGE_SELF) - before, 16 * 1024);
  }
}

TEST(PictureSize, AHeaderBombFailsAtTheDoorWithMemoryFlat) {
  TempDir dir;
  // 5 KB on disk, 10000 x 10000 declared: decoding it would fill the picture with gray.
  std::string bomb = jpegDeclaring(10000, 10000, {.width = 64, .height = 48, .noise = 40});
  const std::string path = writeFile(dir / "bomb.jpg", bomb);
  // Both are read because a decoder run in a child process would not show in this process's own
  // peak.
  const long self = peakKilobytes(RUSAGE_SELF), children = peakKilobytes(RUSAGE_CHILDREN);
  const TaskRef task = processOne(path, ModeCompress);
  EXPECT_EQ(task->Status, StatusFailed);
  EXPECT_TRUE(task->ErrorMessage.starts_with("picture too large: it declares 10000x10000"))
      << task->ErrorMessage;
  EXPECT_LT(peakKilobytes(RUSAGE_SELF) - self, 16 * 1024);
  EXPECT_LT(peakKilobytes(RUSAGE_CHILDREN) - children, 16 * 1024);
  // The refused source must keep its bytes, and the folder must hold neither a result nor a
  // temporary file.
  EXPECT_EQ(readFile(path), bomb);
  EXPECT_EQ(dir.names(), std::set<std::string>{"bomb.jpg"});
}

}  // namespace
}  // namespace tavrin::test
