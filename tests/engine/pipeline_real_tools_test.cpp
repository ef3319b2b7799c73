// The per-file pipeline on generated photos, from the source to the proven result.

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

#include "engine/jxl_container.h"
#include "model/i18n.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// The text is 30 characters long, so the loop stops after 134 rounds at 4020 bytes. Being so
// repetitive it packs well, and the JXL still comes out smaller than the JPEG although these bytes
// must be kept too.
const std::string kCompressibleTrailer = [] {
  std::string s;
  while (s.size() < 4000) s += "camera-maker-notes:0123456789;";
  return s;
}();

struct JpegCase {
  const char* name;
  JpegOptions options;
};

// Each kind has to shrink, or its task would end as skipped and not completed. The exif case
// starts with a big-endian TIFF header, given with its length of 8 because it contains null bytes;
// the 200 letters after it are no valid directory, yet must come back unchanged.
const JpegCase kTranscodable[] = {
    {"baseline", {}},
    {"progressive", {.width = 128, .height = 96, .progressive = true}},
    {"grayscale", {.grayscale = true}},
    {"exif", {.exif = std::string("MM\0*\0\0\0\x08", 8) + std::string(200, 'e')}},
    {"data after end of image", {.trailer = kCompressibleTrailer}},
};

// dir/photo.jpg made with the options; returns its bytes.
std::string writePhoto(const TempDir& dir, const JpegOptions& options) {
  const std::string bytes = makeJpeg(options);
  writeFile(dir / "photo.jpg", bytes);
  return bytes;
}

TEST(PipelineRealTools, JpegKindsCompressVerifiedAndRestoreByteForByte) {
  for (const JpegCase& c : kTranscodable) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string source = dir / "photo.jpg", original = writePhoto(dir, c.options);

    TaskRef task = processOne(source, ModeCompress);
    ASSERT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
    EXPECT_EQ(task->Note, NoteNone);
    EXPECT_EQ(task->OutputPath, dir / "photo.jxl");
    EXPECT_EQ(task->OriginalSize, static_cast<std::int64_t>(original.size()));
    EXPECT_EQ(task->CompressedSize, statOf(task->OutputPath).st_size);
    EXPECT_EQ(InspectJxl(task->OutputPath), JxlFromJpeg);
    EXPECT_EQ(readFile(source), original);
    // The exact listing also shows that no temporary file was left behind.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"photo.jpg", "photo.jxl"}));

    // Beside the kept JPEG the restore would find it already there; without it, it rebuilds it.
    std::filesystem::rename(source, dir / "kept.jpg");
    // The restore works from the JXL alone: the only copy of the JPEG now has a name it does not
    // look for.
    TaskRef back = processOne(task->OutputPath, ModeRestore);
    ASSERT_EQ(back->Status, StatusCompleted) << back->ErrorMessage;
    EXPECT_EQ(back->Note, NoteNone);
    EXPECT_EQ(back->OutputPath, dir / "photo.jpg");
    EXPECT_EQ(readFile(back->OutputPath), original);
    // With the default settings a restore leaves its JXL in place, just as the compression left
    // the JPEG.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"kept.jpg", "photo.jxl", "photo.jpg"}));
  }
}

// A JPEG whose first component names a quantisation table the file never defines.
std::string undefinedTableJpeg() {
  std::string jpeg = makeJpeg({});
  // FF C0 opens the baseline frame header. After the marker come 2 bytes of length, 1 of
  // precision, 4 of height and width and 1 for the number of components; the first component's id
  // and sampling are at 10 and 11, so its table number is at 12. Tables are numbered 0 to 3, so 3
  // is a legal number that points at nothing. A progressive file has FF C2 instead and would not
  // do here.
  jpeg[jpeg.find("\xFF\xC0") + 12] = 3;
  return jpeg;
}

TEST(PipelineRealTools, UntranscodableJpegFailsWithFirstAttemptErrorAndSourceUntouched) {
  const struct {
    const char* name;
    std::string jpeg;
    FailureReason reason;
  } cases[] = {
      {"CMYK, which has no lossless place among a JXL's colours", makeJpeg({.cmyk = true}),
       FailureReason::CmykJpeg},
      {"a quantisation table never defined", undefinedTableJpeg(), FailureReason::Unknown},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string source = writeFile(dir / "photo.jpg", c.jpeg), original = c.jpeg;

    // Deletion is asked for on purpose: a failed task must leave its source even then.
    TaskRef task = processOne(source, ModeCompress, deletingSources());
    EXPECT_EQ(task->Status, StatusFailed);
    EXPECT_EQ(task->Failure, c.reason);
    EXPECT_TRUE(task->OutputPath.empty());
    // Their pixels cannot be stored either; the transcoder's refusal is told.
    EXPECT_TRUE(task->ErrorMessage.starts_with("the JXL encoder cannot keep this JPEG's bytes ("))
        << task->ErrorMessage;
    EXPECT_EQ(readFile(source), original);
    EXPECT_EQ(dir.names(), std::set<std::string>{"photo.jpg"});
  }
}

// A warning that names the damage, not "Optimal", and no result of its pixels.
TEST(PipelineRealTools, ACutJpegIsADamagedFileNeverAnOptimalOne) {
  TempDir dir;
  const std::string whole = makeJpeg({.width = 256, .height = 192});
  // The first half keeps the headers, so the file is still recognised as a JPEG and only its
  // picture data ends early.
  const std::string cut = whole.substr(0, whole.size() / 2);
  writeFile(dir / "photo.jpg", cut);
  TaskRef task = processOne(dir / "photo.jpg", ModeCompress);
  ASSERT_EQ(task->Status, StatusFailed) << task->ErrorMessage;
  EXPECT_EQ(task->Failure, FailureReason::Damaged);
  EXPECT_EQ(task->FormattedCompressedSize(Translator{}), "\u2014") << "its result was not kept";
  EXPECT_EQ(readFile(dir / "photo.jpg"), cut);
  EXPECT_EQ(dir.names(), std::set<std::string>{"photo.jpg"});
}

// Pixels as packed 8-bit RGB, or an empty vector if the file cannot be opened as a PNG. Two
// unreadable files would compare equal, so a caller has to check for empty first.
std::vector<unsigned char> pngPixels(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
  // Set after the header is read, since that step fills in the format along with the width and
  // height, and before the size is computed, which depends on all three.
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
  png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
  return pixels;
}

TEST(PipelineRealTools, PngGetsProvenanceBoxAndRestoresToSamePixels) {
  TempDir dir, reference;
  // The upper-case extension is deliberate: the restore has to bring back shot.PNG, not a name
  // made from shot.jxl and a usual ending.
  const std::string source = dir / "shot.PNG";
  writeFile(source, makePng(64, 48));
  // The source is deleted before the restore, so the pixels to compare with are kept in a folder
  // of their own.
  writeFile(reference / "shot.png", makePng(64, 48));

  TaskRef task = processOne(source, ModeCompress);
  ASSERT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
  EXPECT_EQ(task->OutputPath, dir / "shot.jxl");
  EXPECT_EQ(InspectJxl(task->OutputPath), JxlFromPng);
  EXPECT_EQ(task->CompressedSize, statOf(task->OutputPath).st_size);

  ::unlink(source.c_str());
  TaskRef back = processOne(task->OutputPath, ModeRestore);
  ASSERT_EQ(back->Status, StatusCompleted) << back->ErrorMessage;
  EXPECT_EQ(back->OutputPath, source);
  // For a restore the original is the JXL it reads, so the two tasks' sizes swap roles.
  EXPECT_EQ(back->OriginalSize, task->CompressedSize);
  const std::vector<unsigned char> pixels = pngPixels(back->OutputPath);
  // Without this, a failed read on both sides would pass the comparison below.
  EXPECT_FALSE(pixels.empty());
  EXPECT_EQ(pixels, pngPixels(reference / "shot.png"));
}

}  // namespace
}  // namespace tavrin::test
