// A result left beside its source by an earlier run: proven, it is the conversion and nothing new
// is written; unproven, it stays untouched and the new result takes another name.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/earlier_result.h"
#include "engine/jxl_restore.h"
#include "engine/pipeline.h"
#include "engine/pixel_record.h"
#include "engine/source_identity.h"
#include "support/raw_png.h"
#include "support/results/jpeg_as_pixels.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// Converts `source` with the source kept, and names the result `as` (beside it).
void convertEarlier(const std::string& source, WorkflowMode mode, const std::string& as) {
  // A failed ASSERT leaves this helper but not the test that called it, which goes on and then
  // fails at its own checks.
  TaskRef earlier = processOne(source, mode);
  ASSERT_EQ(earlier->Status, StatusCompleted) << earlier->ErrorMessage;
  // The rename changes the file's name and none of its bytes, so whatever the JXL records about
  // its source stays as it was. A file already at `as` is replaced without a word.
  std::filesystem::rename(earlier->OutputPath, as);
}

TEST(EarlierResults, AProvenResultBesideTheSourceIsTheConversion) {
  // Each row prepares the folder with `before`, runs `source` in `mode`, and gives what must come
  // out: the note, the name of the result, and whether the source leaves or why it stays.
  // photo.jpg and shot.png are in the folder before `before` runs.
  const struct {
    const char* name;
    std::function<void(const TempDir&)> before;
    const char* source;
    WorkflowMode mode;
    TaskNote note;
    const char* output;
    bool sourceLeaves;  // with the source set to go to the trash
    KeptReason kept;    // why it stayed otherwise
    const char* keptWhy;
  } cases[] = {
      {"a photo compressed again",
       [](const TempDir& d) { convertEarlier(d / "photo.jpg", ModeCompress, d / "photo.jxl"); },
       "photo.jpg", ModeCompress, NoteAlreadyConverted, "photo.jxl", true, KeptReason::None, ""},
      {"restored beside its original",
       [](const TempDir& d) { convertEarlier(d / "photo.jpg", ModeCompress, d / "photo.jxl"); },
       "photo.jxl", ModeRestore, NoteAlreadyConverted, "photo.jpg", true, KeptReason::None, ""},
      {"under a numbered name",
       [](const TempDir& d) {
         // A stranger's file holds the first name, so the earlier result stands at the numbered
         // one. The search must not stop at the first sibling that fails its proof.
         writeFile(d / "photo.jxl", "someone else's file");
         convertEarlier(d / "photo.jpg", ModeCompress, d / "photo (2).jxl");
       },
       "photo.jpg", ModeCompress, NoteAlreadyConverted, "photo (2).jxl", true, KeptReason::None,
       ""},
      {"a PNG compressed again",
       [](const TempDir& d) { convertEarlier(d / "shot.png", ModeCompress, d / "shot.jxl"); },
       "shot.png", ModeCompress, NoteAlreadyConverted, "shot.jxl", true, KeptReason::None, ""},
      {"another photo's result at the name",
       [](const TempDir& d) {
         // A sound JXL at the expected name, but made from other bytes. It must be left alone, and
         // the photo gets a result of its own under the next free name.
         writeFile(d / "other.jpg", makeJpeg({.seed = 9}));
         convertEarlier(d / "other.jpg", ModeCompress, d / "photo.jxl");
         std::filesystem::remove(d / "other.jpg");
       },
       "photo.jpg", ModeCompress, NoteNone, "photo (2).jxl", true, KeptReason::None, ""},
      {"restored beside its original spelled in capitals",
       [](const TempDir& d) {
         writeFile(d / "DSC_0001.JPG", makeJpeg({.seed = 3}));
         convertEarlier(d / "DSC_0001.JPG", ModeCompress, d / "DSC_0001.jxl");
       },
       "DSC_0001.jxl", ModeRestore, NoteAlreadyConverted, "DSC_0001.JPG", true, KeptReason::None,
       ""},
      {"a photo named .jfif compressed again",
       [](const TempDir& d) {
         writeFile(d / "web.jfif", makeJpeg({.width = 128, .height = 96, .seed = 4}));
         convertEarlier(d / "web.jfif", ModeCompress, d / "web.jxl");
       },
       "web.jfif", ModeCompress, NoteAlreadyConverted, "web.jxl", true, KeptReason::None, ""},
      {"restored beside its original named .JPE",
       [](const TempDir& d) {
         writeFile(d / "scan.JPE", makeJpeg({.width = 96, .height = 128, .seed = 5}));
         convertEarlier(d / "scan.JPE", ModeCompress, d / "scan.jxl");
       },
       "scan.jxl", ModeRestore, NoteAlreadyConverted, "scan.JPE", true, KeptReason::None, ""},
      {"a JXL recording no name, beside its photo spelled another way",
       [](const TempDir& d) {
         // With no name recorded in the JXL, the photo has to be found by its stem and by the
         // spellings a JPEG extension can take. photo.jpg holds the same bytes, but its stem is
         // different.
         ASSERT_TRUE(compressTo(d / "photo.jpg", d / "old.jxl"));
         writeFile(d / "old.JPEG", readFile(d / "photo.jpg"));
       },
       "old.jxl", ModeRestore, NoteAlreadyConverted, "old.JPEG", true, KeptReason::None, ""},
      {"the result of the same bytes under another spelling of the name",
       [](const TempDir& d) {
         // Equal bytes are not enough: this JXL was made from photo.JPG, a file that is still
         // there, so photo.jpg gets its own result next to it.
         writeFile(d / "photo.JPG", readFile(d / "photo.jpg"));
         convertEarlier(d / "photo.JPG", ModeCompress, d / "photo.jxl");
       },
       "photo.jpg", ModeCompress, NoteNone, "photo (2).jxl", true, KeptReason::None, ""},
      {"a cut photo whose result from an earlier version holds its pixels only",
       [](const TempDir& d) {
         // The pixels are in the JXL but the JPEG's bytes could not be rebuilt from it, so the
         // earlier result is accepted while the source must stay, even though the settings send it
         // to the trash.
         const std::string whole =
             makeJpeg({.width = 320, .height = 240, .quality = 100, .grayscale = true});
         writeJpegStoredAsPixels(writeFile(d / "cut.jpg", whole.substr(0, whole.size() / 2)));
       },
       "cut.jpg", ModeCompress, NoteAlreadyConverted, "cut.jxl", false, KeptReason::PixelsOnly,
       "its JXL holds the pixels only; the JPEG's own bytes cannot be rebuilt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir, trash;
    writeFile(dir / "photo.jpg", makeJpeg({}));
    writeFile(dir / "shot.png", makePng(40, 30));
    c.before(dir);
    // Taken after the row's preparation and before the run, so any difference later is the work of
    // the run alone.
    const std::set<std::string> before = dir.names();
    const std::string source = dir / c.source;
    BatchOptions settings;
    settings.source = MoveToTrash;
    // The last argument takes the place of the desktop trash: it moves the source into a second
    // temporary folder and reports success, so the test leaves the user's trash alone.
    TaskRef task = processOne(source, c.mode, settings,
                              [&](const std::string& path, const SourceIdentity&) -> Status {
                                std::filesystem::rename(path, trash / c.source);
                                return {};
                              });
    ASSERT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
    EXPECT_EQ(task->Note, c.note);
    EXPECT_EQ(task->OutputPath, dir / c.output);
    EXPECT_EQ(task->SourceKept, c.kept);
    EXPECT_EQ(task->SourceKeptReason, c.keptWhy);
    std::set<std::string> want = before;
    // In the first row the folder holds photo.jpg, photo.jxl and shot.png. Inserting photo.jxl
    // changes nothing, erasing photo.jpg leaves two names, and a second result such as "photo
    // (2).jxl" would break the comparison.
    want.insert(c.output);  // nothing but a new result, if any
    if (c.sourceLeaves) want.erase(c.source);
    EXPECT_EQ(dir.names(), want);
  }
}

// A rerun applies a fresh conversion's rule: a PNG goes only when its earlier JXL holds every
// chunk of it, and a JXL only when the PNG beside it holds everything the JXL records.
TEST(EarlierResults, ASourceGoesOnlyWhenTheEarlierResultHoldsAllOfIt) {
  const std::string plain = rawPng({.seed = 2});
  const std::string exif = std::string("MM\0*\0\0\0\x08", 8) + std::string(10, '\0');
  // Each row adds one thing that a PNG can hold besides its pixels. The strings are built with
  // explicit lengths because they contain NUL bytes: "Comment", a NUL and "a cat" are 7 + 1 + 5 =
  // 13.
  const struct {
    const char* name;
    std::vector<RawChunk> before, after;
    std::string tail;
  } extras[] = {
      {"eXIf", {{"eXIf", exif}}, {}, ""},
      {"XMP", {{"iTXt", std::string("XML:com.adobe.xmp\0\0\0\0\0", 22) + "<x:xmpmeta/>"}}, {}, ""},
      {"tEXt", {{"tEXt", std::string("Comment\0a cat", 13)}}, {}, ""},
      {"tIME", {}, {{"tIME", std::string("\x07\xE8\x01\x02\x03\x04\x05", 7)}}, ""},
      {"bytes after the end", {}, {}, "trailing bytes"},
      {"bKGD", {{"bKGD", std::string("\0\x20\0\x20\0\x20", 6)}}, {}, ""},
  };
  // Converts `madeFrom` with the source kept, puts `beside` at the PNG's name, then runs again
  // in `mode` with sources deleted: the PNG or the JXL goes only when `goes`.
  const auto rerun = [](const std::string& madeFrom, const std::string& beside, WorkflowMode mode,
                        bool goes) {
    TempDir dir;
    writeFile(dir / "shot.png", madeFrom);
    TaskRef first = processOne(dir / "shot.png", ModeCompress);
    ASSERT_EQ(first->Status, StatusCompleted) << first->ErrorMessage;
    // From here the JXL holds what `madeFrom` had, while the PNG on disk is `beside`. Where the
    // two differ, deleting one of them would lose something the other lacks.
    writeFile(dir / "shot.png", beside);
    const std::string source = dir / (mode == ModeCompress ? "shot.png" : "shot.jxl");
    TaskRef task = processOne(source, mode, deletingSources());
    ASSERT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
    // Expected whether or not the source goes: data that is missing on one side does not undo the
    // match, it just keeps the source in place.
    EXPECT_EQ(task->Note, NoteAlreadyConverted);
    EXPECT_EQ(task->SourceKept, goes ? KeptReason::None : KeptReason::DataNotCarried)
        << task->SourceKeptReason;
    EXPECT_EQ(std::filesystem::exists(source), !goes);
  };
  for (const auto& e : extras) {
    SCOPED_TRACE(e.name);
    const std::string rich = pngWithChunks(plain, e.before, e.after, e.tail);
    {
      SCOPED_TRACE("compressing a PNG whose earlier JXL lacks it");
      // The PNG has the extra and the JXL was made without it, so deleting the PNG would lose its
      // last copy.
      rerun(plain, rich, ModeCompress, false);
    }
    {
      SCOPED_TRACE("restoring a JXL beside a PNG that lacks it");
      // The other way round: the JXL records the extra, and the PNG beside it cannot replace it.
      rerun(rich, plain, ModeRestore, false);
    }
    {
      SCOPED_TRACE("both hold it");
      // With the extra on both sides the source may go in either direction. Each call works in a
      // folder of its own, so the two runs do not affect each other.
      rerun(rich, rich, ModeCompress, true);
      rerun(rich, rich, ModeRestore, true);
    }
  }
  // What no JXL can carry keeps the PNG on every run: a gray picture's background colour once
  // its pixels gain alpha, a palette picture's background index.
  const std::string grayWithBackground = pngWithChunks(
      rawPng({.colourType = 0}),
      {{"tRNS", std::string("\0\x10", 2)}, {"bKGD", std::string("\0\x20", 2)}}, {}, "");
  // 256 entries of three bytes each, 768 in all; entry 1 is 1, 254, 64. No two entries are alike,
  // so each index stands for a colour of its own.
  std::string palette;
  for (int i = 0; i < 256; ++i)
    palette += {static_cast<char>(i), static_cast<char>(255 - i), '\x40'};
  const std::string paletteWithBackground =
      rawPng({.colourType = 3, .before = {{"PLTE", palette}, {"bKGD", std::string(1, '\x07')}}});
  // The JXL is made from the very PNG that is then compressed again, so the PNG stays because of
  // what the format cannot hold and not because the two files differ.
  for (const std::string& png : {grayWithBackground, paletteWithBackground}) {
    rerun(png, png, ModeCompress, false);
  }
}

// A restore refuses a result whose record (the JPEG's SHA-256, or that of the pixels and chunks)
// differs from what it gives back, so a rerun must not take it for the source's result either.
TEST(EarlierResults, AResultThatDiffersFromItsOwnRecordIsNotTrusted) {
  // `record` is the type of the box that holds the digest, one for a JPEG and another for a PNG,
  // so both kinds of proof are put to the test.
  const struct {
    const char* name;
    std::string photo;
    std::string_view record;
  } cases[] = {
      {"photo.jpg", makeJpeg({.width = 128, .height = 96, .seed = 4}), kJpegDigestBox},
      {"shot.png",
       pngWithChunks(rawPng({.seed = 3}), {{"tEXt", std::string("Title\0x", 7)}}, {}, ""),
       kPixelRecordBox},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string photo = writeFile(dir / c.name, c.photo);
    TaskRef first = processOne(photo, ModeCompress);
    ASSERT_EQ(first->Status, StatusCompleted) << first->ErrorMessage;
    std::string jxl = readFile(first->OutputPath);
    const std::size_t type = jxl.find(c.record);
    ASSERT_NE(type, std::string::npos);
    std::size_t size = 0;
    // The four bytes before a box's type hold its size, highest byte first: 0, 0, 0, 40 gives 40.
    // The cast matters, as a plain char from 0x80 up may be negative and would spoil the upper
    // bits.
    for (std::size_t i = type - 4; i < type; ++i)
      size = size << 8 | static_cast<unsigned char>(jxl[i]);
    // The size counts from its own first byte, at `type - 4`. With the type found at 104 and a
    // size of 40, the box starts at 100 and its last byte is at 139. Flipping one bit there keeps
    // the length and the layout, so the file still reads as a JXL and just the digest is wrong.
    jxl[type - 4 + size - 1] ^= 1;  // the last byte of the record's digest
    writeFile(first->OutputPath, jxl);
    // The same damaged pair is looked at from both ends: the photo asking for its JXL, and the JXL
    // asking for its photo. Neither may accept the other.
    for (const auto& [mode, source] :
         {std::pair{ModeCompress, photo}, std::pair{ModeRestore, first->OutputPath}}) {
      const EarlierResult found = FindProvenResult({}, source, mode);
      EXPECT_FALSE(found.proven) << source;
      EXPECT_NE(found.distrusted.find("record"), std::string::npos) << found.distrusted;
    }
  }
}

TEST(EarlierResults, OnlyLookingLeavesTheSourceAndSaysWhyTheSiblingIsNotTrusted) {
  TempDir dir;
  const std::string source = writeFile(dir / "photo.jpg", makeJpeg({}));
  writeFile(dir / "photo.jxl", "not a picture");
  EarlierResult found = FindProvenResult({}, source, ModeCompress);
  EXPECT_FALSE(found.proven);
  // Finding no proof is not the whole answer: the sibling that was passed over must come with a
  // reason that can be shown.
  EXPECT_FALSE(found.distrusted.empty());

  // photo.jxl is still occupied by the file that is no picture, so the proven result is at the
  // numbered name, and the second search has to get past the first sibling to reach it.
  convertEarlier(source, ModeCompress, dir / "photo (2).jxl");
  found = FindProvenResult({}, source, ModeCompress);
  ASSERT_TRUE(found.proven);
  EXPECT_EQ(*found.proven, dir / "photo (2).jxl");
  EXPECT_EQ(found.keep, KeptReason::None);

  TaskRef task = NewTaskItem(source, 0, ModeCompress);
  Recorder recorder;
  // The settings ask for the source to be deleted and the search found no reason to keep it, so
  // `lookOnly` is the one thing that holds the deletion back. With milder settings the last check
  // would prove nothing.
  BatchOptions settings = deletingSources();
  SettleAlreadyConverted(task, found, IdentifySource(source), settings, recorder.callbacks(),
                         /*lookOnly=*/true);
  recorder.drain();
  EXPECT_EQ(task->Note, NoteAlreadyConverted);
  EXPECT_EQ(task->OutputPath, dir / "photo (2).jxl");
  EXPECT_TRUE(std::filesystem::exists(source));
}

}  // namespace
}  // namespace tavrin::test
