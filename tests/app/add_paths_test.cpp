// Filling the lists from drops and from the command line.

#include <gtest/gtest.h>

#include "app_fixture.h"

namespace tavrin::app::test {
namespace {

TEST_F(AppTest, DropSuggestsTheModeOnlyOnAnEmptyList) {
  const std::string jpegs = photos / "jpegs", jxls = photos / "jxls", mixed = photos / "mixed";
  Jpegs("jpegs", 2);
  JxlNames("jxls", 3);
  Jpegs("mixed", 1);
  JxlNames("mixed", 1);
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
    if (c.compressListFilled) app->addPathsForMode(ModeCompress, {jpegs});
    app->addPathsInternal({c.dropped}, true);
    EXPECT_EQ(app->mode, c.wantMode);
    EXPECT_EQ(app->compressTasks.size(), c.wantCompress);
    EXPECT_EQ(app->restoreTasks.size(), c.wantRestore);
  }
}

TEST_F(AppTest, AddedTasksArePendingAndListedOnce) {
  const std::vector<std::string> files = Jpegs("a", 3);
  app->addPathsInternal({photos / "a"}, true);
  app->addPathsInternal({photos / "a", files[1], photos / "a/../a/photo2.jpg"}, true);
  app->addPathsInternal({photos / "missing", photos / "a/notes.txt"}, true);
  EXPECT_EQ(IDs(app->compressTasks), files);
  for (const TaskRef& task : app->compressTasks) {
    EXPECT_EQ(task->Status, StatusPending);
    EXPECT_EQ(task->Note, NoteNone);
    EXPECT_EQ(task->Mode, ModeCompress);
  }
  // The same file may stand once in each list.
  app->addPathsForMode(ModeRestore, {photos / "a"});
  EXPECT_TRUE(app->restoreTasks.empty());
  const std::vector<std::string> jxl = JxlNames("a", 1);
  app->addPathsForMode(ModeRestore, jxl);
  app->addPathsForMode(ModeRestore, jxl);
  EXPECT_EQ(IDs(app->restoreTasks), jxl);
  EXPECT_EQ(app->mode, ModeCompress);
}

TEST_F(AppTest, CommandLineSwitchesPageAndModeAndStartsOnlyWithAMode) {
  const std::vector<std::string> jxl = JxlNames("cli", 2);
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
    app->prevView = ViewStats;
    if (c.restoreTaskWaiting) app->addPathsForMode(ModeRestore, {jxl[0]});
    desktop.taskbar.clear();
    app->HandleCLIArgs(c.args);
    EXPECT_EQ(app->currentView, c.wantView);
    EXPECT_EQ(app->prevView, ViewStats);
    EXPECT_EQ(app->mode, c.wantMode);
    EXPECT_EQ(app->restoreTasks.size(), c.wantRestoreTasks);
    EXPECT_EQ(app->isProcessing, c.wantStarted);
    EXPECT_EQ(!desktop.taskbar.empty(), c.wantStarted);
    FinishBatch();
  }
}

}  // namespace
}  // namespace tavrin::app::test
