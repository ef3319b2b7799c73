// Filling the lists from drops and from the command line.

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "app/handover_args.h"
#include "app_fixture.h"
#include "support/files.h"
#include "support/scoped.h"

namespace tavrin::app::test {
namespace {

// Drives the app through drops, command-line arguments and direct add calls, then checks which
// list each photo lands in, the mode, the toast and whether a batch starts. The tests share the
// AppTest fixture, whose helpers put files below photos. Without Attach, addPathsForMode has
// finished when it returns; after Attach it works in the background and FinishAdding brings in its
// results. Tables of cases reuse one app, so each round first clears the lists it fills.
TEST_F(AppTest, DropSuggestsTheModeOnlyOnAnEmptyList) {
  const std::string jpegs = photos / "jpegs", jxls = photos / "jxls", mixed = photos / "mixed";
  Jpegs("jpegs", 2);
  JxlNames("jxls", 3);
  Jpegs("mixed", 1);
  JxlNames("mixed", 1);
  // A drop changes the mode only if the current list is empty and the files all belong to the
  // other one. Three JXLs on an empty compress list give Restore with 0 and 3; with two JPEGs
  // already listed the same drop adds nothing, leaving 2 and 0. The mixed folder fits both lists,
  // so the mode stays and one file is taken.
  const struct {
    const char* name;
    WorkflowMode startMode;
    bool compressListFilled;
    std::string dropped;
    WorkflowMode wantMode;
    size_t wantCompress, wantRestore;
  } cases[] = {
      {"jxl on empty compress list", ModeCompress, false, jxls, ModeRestore, 0, 3},
      {"jpegs on empty restore list", ModeRestore, false, jpegs, ModeCompress, 2, 0},
      {"mixed keeps the mode", ModeCompress, false, mixed, ModeCompress, 1, 0},
      {"mixed keeps restore", ModeRestore, false, mixed, ModeRestore, 0, 1},
      {"jxl on a filled compress list", ModeCompress, true, jxls, ModeCompress, 2, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app->compressTasks.clear();
    app->restoreTasks.clear();
    app->mode = c.startMode;
    if (c.compressListFilled) AddForMode(ModeCompress, {jpegs});
    AddDropped({c.dropped});
    EXPECT_EQ(app->mode, c.wantMode);
    EXPECT_EQ(app->compressTasks.size(), c.wantCompress);
    EXPECT_EQ(app->restoreTasks.size(), c.wantRestore);
  }
}

TEST_F(AppTest, AddedTasksArePendingAndListedOnce) {
  const std::vector<std::string> files = Jpegs("a", 3);
  AddDropped({photos / "a"});
  // The folder, a file inside it and a detour through ".." all lead to photos already listed, so
  // the list stays at three.
  AddDropped({photos / "a", files[1], photos / "a/../a/photo2.jpg"});
  AddDropped({photos / "missing", photos / "a/notes.txt"});
  EXPECT_EQ(IDs(app->compressTasks), files);
  for (const TaskRef& task : app->compressTasks) {
    EXPECT_EQ(task->Status, StatusPending);
    EXPECT_EQ(task->Note, NoteNone);
    EXPECT_EQ(task->Mode, ModeCompress);
  }
  // The same file may stand once in each list.
  AddForMode(ModeRestore, {photos / "a"});
  // The folder holds no JXL yet, so the restore list takes nothing; the JXL must be created after
  // this check.
  EXPECT_TRUE(app->restoreTasks.empty());
  const std::vector<std::string> jxl = JxlNames("a", 1);
  AddForMode(ModeRestore, jxl);
  AddForMode(ModeRestore, jxl);
  EXPECT_EQ(IDs(app->restoreTasks), jxl);
  // Filling the restore list this way does not switch the mode, unlike a drop on an empty list.
  EXPECT_EQ(app->mode, ModeCompress);
}

TEST_F(AppTest, CommandLineSwitchesPageAndModeAndStartsOnlyWithAMode) {
  const std::vector<std::string> jxl = JxlNames("cli", 2);
  // A batch starts only when a mode and paths come together: "--restore" alone leaves the waiting
  // task unstarted, and two JXL paths alone switch to Restore but wait. Even a path that cannot be
  // read opens the workspace; only an empty argument list keeps the settings page.
  const struct {
    const char* name;
    std::vector<std::string> args;
    bool restoreTaskWaiting;
    ViewPage wantView;
    WorkflowMode wantMode;
    size_t wantRestoreTasks;
    bool wantStarted;
  } cases[] = {
      {"no arguments", {}, false, ViewSettings, ModeCompress, 0, false},
      {"mode and paths", {"--restore", jxl[0], jxl[1]}, false, ViewWorkspace, ModeRestore, 2, true},
      {"paths only", {jxl[0], jxl[1]}, false, ViewWorkspace, ModeRestore, 2, false},
      {"mode only", {"--restore"}, true, ViewWorkspace, ModeRestore, 1, false},
      {"an unreadable path", {photos / "gone.jpg"}, false, ViewWorkspace, ModeCompress, 0, false},
  };
  Attach();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app->restoreTasks.clear();
    app->mode = ModeCompress;
    app->currentView = ViewSettings;
    // Differs from the page set above, so the check below shows that HandleArgs leaves prevView
    // alone.
    app->prevView = ViewStats;
    if (c.restoreTaskWaiting) AddForMode(ModeRestore, {jxl[0]});
    // Cleared after the waiting task is added, so that whatever it holds later comes from
    // HandleArgs.
    desktop.taskbar.clear();
    HandleArgs(c.args);
    EXPECT_EQ(app->currentView, c.wantView);
    EXPECT_EQ(app->prevView, ViewStats);
    EXPECT_EQ(app->mode, c.wantMode);
    EXPECT_EQ(app->restoreTasks.size(), c.wantRestoreTasks);
    EXPECT_EQ(app->isProcessing, c.wantStarted);
    EXPECT_EQ(!desktop.taskbar.empty(), c.wantStarted);
    // A started batch has to end before the next round clears the list and reads isProcessing.
    FinishBatch();
  }
}

}  // namespace
}  // namespace tavrin::app::test

namespace tavrin::app::test {
namespace {

TEST_F(AppTest, WindowAddsWalkInTheBackgroundAndKeepTheirOrder) {
  Attach();
  const std::vector<std::string> first = Jpegs("first", 3), second = Jpegs("second", 2);
  app->addPathsInternal({photos / "first"}, true);
  // Queued while the first add is still open; first[1] is a duplicate only because the earlier add
  // is listed first.
  app->addPathsForMode(ModeCompress, {first[1], photos / "second"});
  // Nothing is listed before the interface thread takes the walk's chunks.
  EXPECT_TRUE(app->isAdding());
  EXPECT_TRUE(app->compressTasks.empty());
  FinishAdding();
  std::vector<std::string> want = first;
  want.insert(want.end(), second.begin(), second.end());
  EXPECT_EQ(IDs(app->compressTasks), want);
  // The toast counts the second add alone: two new photos from its folder and one repeat, not all
  // five rows.
  EXPECT_EQ(app->toastMsg, "2 added, 1 skipped (already in the list)");
}

TEST_F(AppTest, EachAddEndsWithOneToastInTheUserLanguage) {
  const std::vector<std::string> jpegs = Jpegs("mixed", 3), jxl = JxlNames("mixed", 1);
  // The file is empty, so the expected "WebP is not supported" has to come from its name.
  tavrin::test::writeFile(photos / "mixed/x.webp", "");
  const std::string gif = tavrin::test::writeFile(photos / "other/y.gif", "");
  std::filesystem::create_directories(photos / "empty");
  const std::string typo = photos / "IMG_0001.jgp", gone = photos / "gone";
  // Everything found counts as added or skipped: the mixed folder's 3 JPEGs, 1 WebP and 1 JXL give
  // 3 and 2, and repeated with the GIF they give 0 and 6. One missing path is named in the toast,
  // two are only counted. The kind is Success only when nothing was skipped; an empty folder gives
  // Info.
  const struct {
    const char* name;
    std::vector<std::string> paths;
    WorkflowMode list;
    bool again;
    std::string english, chinese;
    ToastKind kind;
  } cases[] = {
      {"a WebP and a JXL on a compress list",
       {photos / "mixed"},
       ModeCompress,
       false,
       "3 added, 2 skipped (WebP is not supported; JPEG XL files go in the Restore list)",
       "已添加 3 项，跳过 2 项（不支持 WebP；JPEG XL 文件请在还原模式下添加）",
       ToastKind::Info},
      {"the same again",
       {photos / "mixed", gif},
       ModeCompress,
       true,
       "0 added, 6 skipped (GIF, WebP are not supported; JPEG XL files go in the Restore list; "
       "already in the list)",
       "已添加 0 项，跳过 6 项（不支持 GIF、WebP；JPEG XL 文件请在还原模式下添加；已在列表中）",
       ToastKind::Info},
      {"photos on a restore list",
       {jpegs[0], jxl[0]},
       ModeRestore,
       false,
       "1 added, 1 skipped (JPEG and PNG files go in the Compress list)",
       "已添加 1 项，跳过 1 项（JPEG 和 PNG 文件请在压缩模式下添加）",
       ToastKind::Info},
      {"one photo", {jpegs[0]}, ModeCompress, false, "1 added", "已添加 1 项", ToastKind::Success},
      {"nothing there",
       {photos / "empty"},
       ModeRestore,
       false,
       "No photos found",
       "未找到照片",
       ToastKind::Info},
      {"a path that does not exist",
       {jpegs[1], typo},
       ModeCompress,
       false,
       "1 added, 1 skipped (\u201c" + typo + "\u201d does not exist)",
       "已添加 1 项，跳过 1 项（\u201c" + typo + "\u201d不存在）",
       ToastKind::Info},
      {"two paths that do not exist",
       {typo, gone},
       ModeCompress,
       false,
       "0 added, 2 skipped (2 paths do not exist)",
       "已添加 0 项，跳过 2 项（2 个路径不存在）",
       ToastKind::Info},
  };
  for (const auto& c : cases) {
    for (const auto& [language, want] : {std::pair{"en-US", c.english}, {"zh-CN", c.chinese}}) {
      SCOPED_TRACE(std::string(c.name) + " " + language);
      app->compressTasks.clear();
      app->restoreTasks.clear();
      app->tr->SetLanguage(language);
      // The first run fills the list, so the toast checked is the second run's, where the JPEGs
      // are repeats.
      if (c.again) app->addPathsForMode(c.list, c.paths);
      app->addPathsForMode(c.list, c.paths);
      EXPECT_EQ(app->toastMsg, want);
      EXPECT_EQ(app->toastKind, c.kind);
    }
  }
}

TEST_F(AppTest, IslandFiguresFollowAddsRemovalsAndEdits) {
  Attach();
  auto expectCounted = [&](const char* step) {
    SCOPED_TRACE(step);
    // A fresh count over the whole list is the reference for the figures the app reports.
    const WorkspaceFigures whole = workspaceFigures(app->currentTasks());
    const WorkspaceFigures& shown = app->currentFigures();
    EXPECT_EQ(shown.itemCount, whole.itemCount);
    EXPECT_EQ(shown.totalOriginal, whole.totalOriginal);
    EXPECT_EQ(shown.hasPending, whole.hasPending);
    EXPECT_EQ(shown.retryableCount, whole.retryableCount);
  };
  AddForMode(ModeCompress, Jpegs("a", 2));
  expectCounted("first add");
  AddForMode(ModeCompress, Jpegs("b", 3));
  expectCounted("a second add appends");
  EXPECT_EQ(app->currentFigures().itemCount, 5);
  app->RemoveItem(app->compressTasks[4]->ID());
  // Brings the list back to five rows, so a check of the row count alone would miss the change.
  AddForMode(ModeCompress, Jpegs("c", 1));
  expectCounted("a removal, then as many rows again");
  for (const TaskRef& task : app->compressTasks) task->Status = StatusFailed;
  // Editing tasks in place leaves the list's size as it was, so the app has to be told.
  app->listChanged();
  expectCounted("edited in place");
  EXPECT_FALSE(app->currentFigures().hasPending);
}

TEST_F(AppTest, StoppedOrClearedAddsListNothingMore) {
  Attach();
  Jpegs("many", 3);
  app->addPathsForMode(ModeCompress, {photos / "many"});
  // Stopped before any chunk was taken, hence "0 added" although the folder holds three photos.
  app->StopAdding();
  FinishAdding();
  EXPECT_TRUE(app->compressTasks.empty());
  EXPECT_EQ(app->toastMsg, "Adding stopped: 0 added");
  EXPECT_EQ(app->toastKind, ToastKind::Info);

  // Emptied so that the last check can tell that clearing the list ends both adds without a toast.
  app->toastMsg.clear();
  app->addPathsForMode(ModeCompress, {photos / "many"});
  app->addPathsForMode(ModeCompress, {photos / "many"});
  app->ClearTasks();
  FinishAdding();
  EXPECT_TRUE(app->compressTasks.empty());
  EXPECT_TRUE(app->toastMsg.empty());
}

TEST_F(AppTest, APhotoNamedTwoWaysIsOneTaskAndConvertedOnce) {
  Attach();
  const std::vector<std::string> files = Jpegs("photos", 2);
  // Gives the folder a second name, so one photo can be reached by two different paths.
  ASSERT_EQ(::symlink((photos / "photos").c_str(), (photos / "linked").c_str()), 0);
  {
    // The relative argument depends on the working directory here; the later launches pass their
    // folder to resolveHandedOverArgs instead.
    tavrin::test::ScopedCwd cwd(photos.path());
    HandleArgs({"photos"});  // the first launch, from the folder above
  }
  EXPECT_EQ(IDs(app->compressTasks), files);
  EXPECT_EQ(app->compressTasks[0]->DirectoryPath, photos / "photos");
  // Later launches from the same folder name one of them again, in other words.
  for (const char* again :
       {"photos/photo1.jpg", "./linked/../photos/photo1.jpg", "linked/photo1.jpg"})
    HandleArgs(resolveHandedOverArgs({again}, photos.path()));
  // The mode makes this launch start the batch, though its path is already listed.
  HandleArgs(resolveHandedOverArgs({"--compress", "photos/photo1.jpg"}, photos.path()));
  FinishBatch();
  EXPECT_EQ(IDs(app->compressTasks), files);
  EXPECT_TRUE(std::filesystem::exists(photos / "photos/photo1.jxl"));
  // A second conversion of the same photo would have left this numbered copy beside the first
  // result.
  EXPECT_FALSE(std::filesystem::exists(photos / "photos/photo1 (2).jxl"));
}

}  // namespace
}  // namespace tavrin::app::test
