// What a photo holds beside its pixels is never lost with its source: a PNG's chunks travel in
// its JXL and come back on restore; a source whose result cannot give everything back stays.

#include <gtest/gtest.h>

#include "engine/jxl_boxes.h"
#include "support/raw_png.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// Everything but the picture data itself, in order (the image data as one empty entry), and
// nothing after the end chunk.
std::vector<RawChunk> besidePixels(const std::string& png) {
  std::vector<RawChunk> kept;
  for (RawChunk& c : pngChunks(png)) {
    if (c.first == "IHDR" || c.first == "IEND") continue;
    if (c.first == "IDAT") {
      if (!kept.empty() && kept.back().first == "IDAT") continue;
      c.second.clear();
    }
    kept.push_back(std::move(c));
  }
  return kept;
}

TEST(MetadataTravel, PngChunksComeBackAfterTheSourceWasDeleted) {
  const std::string exif = std::string("MM\0*\0\0\0\x08", 8) + std::string(10, '\0');
  const std::string xmp = "<x:xmpmeta xmlns:x=\"adobe:ns:meta/\">generated</x:xmpmeta>";
  const std::vector<RawChunk> before = {
      {"tEXt", std::string("parameters\0a cat, 20 steps, seed 42", 35)},
      {"eXIf", exif},
      {"iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0", 22) + xmp},
      {"pHYs", std::string("\0\0\x0B\x13\0\0\x0B\x13\x01", 9)},
      {"zTXt", std::string("Comment\0\0\x78\x9c\x4b\x4c\x4a\x06\0\x02\x4d\x01\x27", 21)},
      {"prVt", "private, safe to copy"},
  };
  const std::vector<RawChunk> after = {
      {"tIME", std::string("\x07\xE8\x01\x02\x03\x04\x05", 7)},
      {"iTXt", std::string("Title\0\0\0en\0Titel\0", 17) + "a title"},
  };
  const std::string original = pngWithChunks(makePng(64, 48), before, after, "bytes after the end");

  TempDir dir;
  writeFile(dir / "shot.png", original);
  TaskRef task = processOne(dir / "shot.png", ModeCompress, deletingSources());
  ASSERT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
  EXPECT_EQ(task->SourceKeptReason, "");
  EXPECT_EQ(dir.names(), std::set<std::string>{"shot.jxl"});
  // The boxes are views into the file's bytes, which must outlive them.
  const std::string jxl = readFile(dir / "shot.jxl");
  const std::vector<JxlBox> boxes = listJxlBoxes(jxl);
  ASSERT_NE(findJxlBox(boxes, "Exif"), nullptr);
  EXPECT_EQ(findJxlBox(boxes, "Exif")->payload, std::string(4, '\0') + exif);
  ASSERT_NE(findJxlBox(boxes, "xml "), nullptr);
  EXPECT_EQ(findJxlBox(boxes, "xml ")->payload, xmp);

  TaskRef back = processOne(dir / "shot.jxl", ModeRestore, deletingSources());
  ASSERT_EQ(back->Status, StatusCompleted) << back->ErrorMessage;
  EXPECT_EQ(dir.names(), std::set<std::string>{"shot.png"});
  const std::string restored = readFile(dir / "shot.png");
  EXPECT_EQ(besidePixels(restored), besidePixels(original));
  EXPECT_TRUE(
      restored.ends_with("IEND\xAE\x42\x60\x82"
                         "bytes after the end"));
}

TEST(MetadataTravel, SourceWhoseResultCannotGiveEverythingBackIsKeptWithAReason) {
  // The background colour of a gray picture that gains alpha.
  const std::string grayWithBackground = pngWithChunks(
      rawPng({.width = 128, .height = 96, .colourType = 0}),
      {{"tRNS", std::string("\0\x10", 2)}, {"bKGD", std::string("\0\x20", 2)}}, {}, "");
  TempDir dir;
  writeFile(dir / "shot.png", grayWithBackground);
  TaskRef task = processOne(dir / "shot.png", ModeCompress, deletingSources());
  ASSERT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
  EXPECT_EQ(task->SourceKept, KeptReason::DataNotCarried);
  EXPECT_EQ(task->SourceKeptReason,
            "its bKGD chunk cannot be carried in the JXL (the pixels come back in another layout)");
  EXPECT_EQ(readFile(dir / "shot.png"), grayWithBackground);
}

}  // namespace
}  // namespace tavrin::test
