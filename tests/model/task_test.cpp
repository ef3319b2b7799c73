/*
 * Checks a task from its creation out of a path to the texts and the path the window takes from
 * it. NewTaskItem cleans the path and splits it into name, folder and extension; tests then set
 * status, sizes and output by hand, as a conversion would, and read the derived values. The output
 * cases alone need real files, because the resolved path depends on what exists on disk.
 */
#include "model/task.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "model/i18n.h"
#include "support/files.h"

namespace tavrin {
namespace {

TEST(TaskItem, NewTaskItemCleansPathAndSplitsName) {
  auto t = NewTaskItem("/a/b/../c//photo.JPG", 10, ModeCompress);
  EXPECT_EQ(t->FilePath, "/a/c/photo.JPG");
  EXPECT_EQ(t->ID(), t->FilePath);
  EXPECT_EQ(t->FileName, "photo.JPG");
  EXPECT_EQ(t->DirectoryPath, "/a/c");
  EXPECT_EQ(t->Extension, "JPG");
  EXPECT_EQ(t->Status, StatusPending);
  EXPECT_EQ(t->OriginalSize, 10);
}

TEST(TaskItem, CleanPathCases) {
  struct {
    // Cleaning works on the text alone. A ".." at the root is dropped, leading ones in a relative
    // path stay because there is nothing to cancel them, and a path that cancels out becomes ".".
    // A name of three dots is an ordinary name.
    const char* in;
    const char* want;
  } cases[] = {{"", "."},
               {"/", "/"},
               {"a/./b/", "a/b"},
               {"/../x", "/x"},
               {"../a/../..", "../.."},
               {"a//b///c", "a/b/c"},
               {"./", "."},
               {"/a/b/..", "/a"},
               {".", "."},
               {"..", ".."},
               {"a/..", "."},
               {"/a/.b/...", "/a/.b/..."},
               {"/already/clean.jpg", "/already/clean.jpg"}};
  for (auto& c : cases) EXPECT_EQ(CleanPath(c.in), c.want) << c.in;
}

TEST(TaskItem, ExtensionAndFolderEdgeCases) {
  EXPECT_EQ(NewTaskItem("x.tar.jpeg", 0, ModeCompress)->Extension, "JPEG");
  EXPECT_EQ(NewTaskItem("x.tar.jpeg", 0, ModeCompress)->DirectoryPath, ".");
  EXPECT_EQ(NewTaskItem("/dir.d/noext", 0, ModeCompress)->Extension, "");
  EXPECT_EQ(NewTaskItem("/photo.png", 0, ModeCompress)->DirectoryPath, "/");
}

TEST(TaskItem, SavingsTextByModeAndStatus) {
  Translator tr;
  auto t = NewTaskItem("/p.jpg", 1000, ModeCompress);
  EXPECT_EQ(t->SavingsText(tr), "");
  EXPECT_EQ(t->FormattedCompressedSize(tr), "\u2014");
  t->Status = StatusCompleted;
  t->CompressedSize = 750;
  EXPECT_EQ(t->SavingsText(tr), "\u221225.0%");
  // Neither an unknown size of 0 nor an equal size is a saving, so no percentage is shown; from
  // 1000 to 750 it was 25.0%.
  for (std::int64_t size : {0, 1000}) {
    t->CompressedSize = size;
    EXPECT_EQ(t->SavingsText(tr), tr.T("Table_AlreadyOptimal"));
  }
  // The size is still 1000 here, yet a skipped task shows a dash for it.
  t->Status = StatusSkipped;
  EXPECT_EQ(t->SavingsText(tr), tr.T("Table_AlreadyOptimal"));
  EXPECT_EQ(t->FormattedCompressedSize(tr), "\u2014") << "a result not smaller was not kept";

  auto r = NewTaskItem("/p.jxl", 1000, ModeRestore);
  r->Status = StatusSkipped;
  EXPECT_EQ(r->SavingsText(tr), "");
  r->Status = StatusCompleted;
  EXPECT_EQ(r->SavingsText(tr), tr.T("Table_LosslessBadge"));
}

TEST(TaskItem, OtherOutputNameOnlyWhenTheResultTookAnotherName) {
  const struct {
    // What counts is the name without its last extension. Going from a.jpg to a.jxl is the
    // expected change and gives nothing; a numbered or suffixed name is reported in full.
    const char *source, *output, *want;
  } cases[] = {
      {"/d/a.jpg", "", ""},
      {"/d/a.jpg", "/d/a.jxl", ""},
      {"/d/a.jxl", "/d/a.png", ""},
      {"/d/a.jxl", "/d/a (2).jpg", "a (2).jpg"},
      {"/d/a.jpg", "/d/a (3).jxl", "a (3).jxl"},
      {"/d/a.b.jpeg", "/d/a.b.jxl", ""},
      {"/d/a.jxl", "/d/a_restored.jxl", "a_restored.jxl"},
  };
  for (const auto& c : cases) {
    TaskRef t = NewTaskItem(c.source, 1, ModeCompress);
    t->OutputPath = c.output;
    EXPECT_EQ(t->OtherOutputName(), c.want) << c.source << " -> " << c.output;
  }
}

TEST(TaskItem, ResolvedPathPrefersExistingOutputThenSource) {
  test::TempDir dir;
  const std::string source = dir / "photo.jpg", output = dir / "photo.jxl";
  struct {
    TaskStatus status;
    // When the output is not known, the path stays empty in the task, which differs from a
    // recorded output that has since vanished.
    bool sourceExists, outputExists, outputKnown;
    std::string want;
  } cases[] = {
      {StatusCompleted, true, true, true, output},
      {StatusCompleted, true, false, true, source},   // output deleted meanwhile
      {StatusCompleted, false, false, true, output},  // both gone: the missing output
      {StatusCompleted, false, false, false, source},
      {StatusFailed, true, true, true, source},    // only a completed task opens its output
      {StatusPending, false, true, true, output},  // source moved away
      {StatusPending, false, false, false, source},
  };
  for (const auto& c : cases) {
    // Each case starts without either file, so one left by the case before cannot satisfy it;
    // removing a missing file is no error.
    std::filesystem::remove(source);
    std::filesystem::remove(output);
    if (c.sourceExists) test::writeFile(source, "j");
    if (c.outputExists) test::writeFile(output, "x");
    auto t = NewTaskItem(source, 1, ModeCompress);
    t->Status = c.status;
    if (c.outputKnown) t->OutputPath = output;
    EXPECT_EQ(t->ResolvedPath(), c.want)
        << c.status << c.sourceExists << c.outputExists << c.outputKnown;
  }
  auto unnamed = NewTaskItem("", 0, ModeRestore);
  // Cleaning turns an empty path into ".", so it has to be emptied by hand to get a task with no
  // source.
  unnamed->FilePath.clear();
  unnamed->OutputPath = output;
  EXPECT_EQ(unnamed->ResolvedPath(), output);
}

}  // namespace
}  // namespace tavrin
