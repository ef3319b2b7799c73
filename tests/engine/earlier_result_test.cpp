// A result left beside its source by an earlier run: proven, it is the conversion and nothing new
// is written; unproven, it stays untouched and the new result takes another name.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/earlier_result.h"
#include "engine/pipeline.h"
#include "engine/source_identity.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// Converts `source` with the source kept, and names the result `as` (beside it).
void convertEarlier(const std::string& source, WorkflowMode mode, const std::string& as) {
  TaskRef earlier = processOne(source, mode);
  ASSERT_EQ(earlier->Status, StatusCompleted) << earlier->ErrorMessage;
  std::filesystem::rename(earlier->OutputPath, as);
}

TEST(EarlierResults, AProvenResultBesideTheSourceIsTheConversion) {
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
         writeFile(d / "other.jpg", makeJpeg({.seed = 9}));
         convertEarlier(d / "other.jpg", ModeCompress, d / "photo.jxl");
         std::filesystem::remove(d / "other.jpg");
       },
       "photo.jpg", ModeCompress, NoteNone, "photo (2).jxl", true, KeptReason::None, ""},
      {"a cut photo whose result holds its pixels only",
       [](const TempDir& d) {
         const std::string whole =
             makeJpeg({.width = 320, .height = 240, .quality = 100, .grayscale = true});
         writeFile(d / "cut.jpg", whole.substr(0, whole.size() / 2));
         convertEarlier(d / "cut.jpg", ModeCompress, d / "cut.jxl");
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
    const std::set<std::string> before = dir.names();
    const std::string source = dir / c.source;
    AppSettings settings;
    settings.DeleteBehavior = MoveToTrash;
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
    want.insert(c.output);  // nothing but a new result, if any
    if (c.sourceLeaves) want.erase(c.source);
    EXPECT_EQ(dir.names(), want);
  }
}

TEST(EarlierResults, OnlyLookingLeavesTheSourceAndSaysWhyTheSiblingIsNotTrusted) {
  TempDir dir;
  const std::string source = writeFile(dir / "photo.jpg", makeJpeg({}));
  writeFile(dir / "photo.jxl", "not a picture");
  EarlierResult found = FindProvenResult({}, source, ModeCompress);
  EXPECT_FALSE(found.proven);
  EXPECT_FALSE(found.distrusted.empty());

  convertEarlier(source, ModeCompress, dir / "photo (2).jxl");
  found = FindProvenResult({}, source, ModeCompress);
  ASSERT_TRUE(found.proven);
  EXPECT_EQ(*found.proven, dir / "photo (2).jxl");
  EXPECT_TRUE(found.sourceMayGo);

  TaskRef task = NewTaskItem(source, 0, ModeCompress);
  Recorder recorder;
  AppSettings settings = deletingSources();
  SettleAlreadyConverted(task, found, IdentifySource(source), settings, recorder.callbacks(),
                         /*lookOnly=*/true);
  recorder.drain();
  EXPECT_EQ(task->Note, NoteAlreadyConverted);
  EXPECT_EQ(task->OutputPath, dir / "photo (2).jxl");
  EXPECT_TRUE(std::filesystem::exists(source));
}

}  // namespace
}  // namespace tavrin::test
