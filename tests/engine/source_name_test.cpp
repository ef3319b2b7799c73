// A round trip gives back the very file name, letter case and extension spelling included; a
// name recorded in a JXL is restored only when it names a file of that kind in its folder.

#include <gtest/gtest.h>

#include "engine/jxl_boxes.h"
#include "engine/path_names.h"
#include "engine/picture_size.h"
#include "engine/source_name.h"
#include "engine/source_pixels.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// Decodes a PNG's contents to bare samples, so that two files can be compared whatever their
// compression. Contents that cannot be decoded give an empty vector.
std::vector<std::uint8_t> pixelsOf(const std::string& png) {
  Result<SourcePixels> pixels = DecodeSourcePixels(png, JobMemoryBudget(1));
  return pixels ? pixels->samples : std::vector<std::uint8_t>{};
}

// Compresses and restores each file in a folder of its own, deleting the source both times. The
// folder's full listing is checked after each step, so a leftover temporary or a second copy fails
// the test as well.
TEST(SourceNames, ARoundTripGivesBackTheVeryName) {
  const struct {
    std::string name, bytes;
  } cases[] = {
      {"DSC_0001.JPG", makeJpeg({.seed = 1})},
      {"IMG_2.jpeg", makeJpeg({.seed = 2})},
      {"x.PNG", makePng(64, 48, 3)},
      {"été 2024.Jpeg", makeJpeg({.width = 128, .height = 96, .seed = 4})},
      {"x.jfif", makeJpeg({.width = 128, .height = 96, .seed = 5})},
      {"scan.JPE", makeJpeg({.width = 96, .height = 128, .seed = 6})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir / c.name, c.bytes);
    // The source has to be gone before the way back; if it stayed, its name would still be taken
    // when the restore wants it.
    TaskRef there = processOne(dir / c.name, ModeCompress, deletingSources());
    ASSERT_EQ(there->Status, StatusCompleted) << there->ErrorMessage;
    // The JXL's name is read from the finished task, so the test does not depend on how that name
    // is formed.
    const std::string jxl(BaseName(there->OutputPath));
    EXPECT_EQ(dir.names(), std::set<std::string>{jxl});

    TaskRef back = processOne(dir / jxl, ModeRestore, deletingSources());
    ASSERT_EQ(back->Status, StatusCompleted) << back->ErrorMessage;
    EXPECT_EQ(back->OutputPath, dir / c.name);
    EXPECT_EQ(dir.names(), std::set<std::string>{c.name});
    // A restored PNG is written anew from pixels, so its compressed bytes may differ while its
    // samples may not. A JPEG is rebuilt and must match byte for byte.
    if (HasPngExtension(c.name)) {
      EXPECT_EQ(pixelsOf(readFile(dir / c.name)), pixelsOf(c.bytes));
    } else {
      EXPECT_EQ(readFile(dir / c.name), c.bytes);
    }
  }
}

TEST(SourceNames, ARestoreTakesTheRecordedNameOnlyWhenItIsFit) {
  // A fit record supplies the extension's spelling, while a renamed JXL keeps its stem: beach.jxl
  // with DSC_0001.JPG recorded becomes beach.JPG. Every unfit record has the same outcome as none,
  // the JXL's stem with .jpg.
  const struct {
    const char* why;
    std::string jxl;
    // No value means that no name box is inserted, which is a different case from a box with an
    // empty name. The name with a NUL is built with its length, 5 + 1 + 4 = 10, or it would end at
    // "photo". The long one has 252 + 4 = 256 bytes, one more than the 255 Linux commonly allows
    // in a file name.
    std::optional<std::string> recorded;
    std::string want;
  } cases[] = {
      {"capitals", "DSC_0001.jxl", "DSC_0001.JPG", "DSC_0001.JPG"},
      {"another spelling", "photo.jxl", "photo.jfif", "photo.jfif"},
      {"numbered when its name was taken", "photo (2).jxl", "photo.Jpe", "photo.Jpe"},
      {"a renamed JXL keeps its own stem", "beach.jxl", "DSC_0001.JPG", "beach.JPG"},
      {"no record", "photo.jxl", std::nullopt, "photo.jpg"},
      {"another folder", "photo.jxl", "../photo.JPG", "photo.jpg"},
      {"a path below", "photo.jxl", "sub/photo.JPG", "photo.jpg"},
      {"the folder itself", "photo.jxl", ".", "photo.jpg"},
      {"the parent", "photo.jxl", "..", "photo.jpg"},
      {"a NUL inside", "photo.jxl", std::string("photo\0.JPG", 10), "photo.jpg"},
      {"too long", "photo.jxl", std::string(252, 'p') + ".JPG", "photo.jpg"},
      {"another kind", "photo.jxl", "photo.PNG", "photo.jpg"},
      {"no picture at all", "photo.jxl", "photo.gif", "photo.jpg"},
      {"one of our temporary names", "photo.jxl", "photo.$temp$h0-1-2.JPG", "photo.jpg"},
      {"empty", "photo.jxl", "", "photo.jpg"},
  };
  TempDir work;
  const std::string source = writeFile(work / "source.jpg", makeJpeg({}));
  const std::string bare = work / "bare.jxl";
  // The photo is encoded once, without a recorded name; each case then adds its own box to a fresh
  // copy of these bytes.
  ASSERT_TRUE(compressTo(source, bare));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    TempDir dir;
    std::string jxl = readFile(bare);
    if (c.recorded) {
      ASSERT_TRUE(insertJxlBoxes(jxl, sourceNameBox(*c.recorded)));
    }
    writeFile(dir / c.jxl, jxl);
    // Asked before the task runs, because the restore deletes the JXL. The task must then arrive
    // at the same name on its own.
    EXPECT_EQ(RestoredName(dir / c.jxl, JxlFromJpeg), c.want);
    TaskRef task = processOne(dir / c.jxl, ModeRestore, deletingSources());
    ASSERT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
    EXPECT_EQ(task->OutputPath, dir / c.want);
    EXPECT_EQ(dir.names(), std::set<std::string>{c.want});
    EXPECT_EQ(readFile(dir / c.want), readFile(source));
  }
}

}  // namespace
}  // namespace tavrin::test
