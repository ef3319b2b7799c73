// Pruning, clearing, selecting and picking on the current list.

#include <gtest/gtest.h>

#include <atomic>
#include <functional>

#include "app_fixture.h"

namespace tavrin::app::test {
namespace {

class ListCommands : public AppTest {
 protected:
  // Every test starts with four compress rows and one restore row; the restore row shows whether a
  // command reaches into the list that is not current.
  ListCommands() {
    files = Jpegs("list", 4);
    AddForMode(ModeCompress, files);
    restoreFiles = JxlNames("list", 1);
    AddForMode(ModeRestore, restoreFiles);
  }
  std::vector<std::string> files, restoreFiles;
};

TEST_F(ListCommands, RemovingASelectedTaskClearsTheWholeSelection) {
  const struct {
    const char* name;
    std::string removed;
    ui::Selection wantSelection;
  } cases[] = {
      {"selected", files[1], {}},
      {"unselected", files[2], {files[0], files[1]}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Only the rows are emptied here; they are added again and the selection and menu set anew, so
    // the second case does not depend on what the first removed.
    app->compressTasks.clear();
    AddForMode(ModeCompress, files);
    app->compressSelection = {files[0], files[1]};
    app->contextMenuTaskID = c.removed;
    app->RemoveItem(c.removed);
    EXPECT_EQ(app->compressTasks.size(), 3u);
    // Removing files[1], which is selected, drops files[0] from the selection too. Removing
    // files[2], which is not selected, leaves both selected.
    EXPECT_EQ(app->compressSelection, c.wantSelection);
    EXPECT_TRUE(app->contextMenuTaskID.empty());
  }
  EXPECT_EQ(IDs(app->restoreTasks), restoreFiles);
}

// Every removal can be undone once: the rows come back where they were, selected, and a row
// listed again meanwhile is not doubled.
TEST_F(ListCommands, EveryRemovalCanBeUndone) {
  const struct {
    const char* name;
    std::function<void(App&)> remove;
    const char* toast;
    std::vector<std::string> removed;
  } cases[] = {
      {"remove one", [&](App& a) { a.RemoveItem(files[1]); }, "1 item removed", {files[1]}},
      {"remove selected",
       [&](App& a) {
         a.compressSelection = {files[0], files[2]};
         a.RemoveSelected();
       },
       "2 items removed",
       {files[0], files[2]}},
      {"clear", [](App& a) { a.ClearTasks(); }, "4 items removed", files},
  };
  // The cases share one app and run in order. Each undo brings back all four rows, which the next
  // case needs for its count, such as 4 - 2 = 2 rows left after removing the selected pair.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.remove(*app);
    EXPECT_EQ(app->compressTasks.size(), files.size() - c.removed.size());
    EXPECT_EQ(app->toastMsg, c.toast);
    EXPECT_TRUE(app->toastOffersUndo && app->canUndoRemoval());
    app->mode = ModeRestore;  // undo brings back the list the rows came from
    app->UndoRemoval();
    EXPECT_EQ(app->mode, ModeCompress);
    EXPECT_EQ(IDs(app->compressTasks), files);
    // Undo selects exactly the rows it brought back, whatever was selected before: one row in the
    // first case, all four after the clear.
    EXPECT_EQ(app->compressSelection, ui::Selection(c.removed.begin(), c.removed.end()));
    EXPECT_TRUE(app->toastMsg.empty());
    EXPECT_FALSE(app->canUndoRemoval());
  }
  app->ClearTasks();
  // files[3] is already back when the undo runs. The other three return in front of it in their
  // old order, and it keeps its single row at the end.
  AddForMode(ModeCompress, {files[3]});
  app->UndoRemoval();
  EXPECT_EQ(IDs(app->compressTasks),
            (std::vector<std::string>{files[0], files[1], files[2], files[3]}))
      << "listed again meanwhile: kept once";
}

TEST_F(ListCommands, SelectAllThenRemoveSelectedEmptiesOnlyTheCurrentList) {
  // A selection in the restore list, to show that neither selectAll nor RemoveSelected touches the
  // list of the other mode.
  app->restoreSelection = {restoreFiles[0]};
  app->selectAll();
  EXPECT_EQ(app->compressSelection.size(), 4u);
  app->RemoveSelected();
  EXPECT_TRUE(app->compressTasks.empty());
  EXPECT_TRUE(app->compressSelection.empty());
  EXPECT_EQ(IDs(app->restoreTasks), restoreFiles);
  EXPECT_EQ(app->restoreSelection.size(), 1u);
}

TEST_F(ListCommands, ClearingTheLastListEmptiesTheThumbnailCache) {
  std::atomic<int> decodes{0};
  // A loader that returns one pixel and counts its calls, so the test can tell a picture kept in
  // the cache from one decoded again.
  app->thumbs = std::make_shared<ThumbnailCache>([&](const std::string&, int) -> Result<RgbaImage> {
    ++decodes;
    return RgbaImage{1, 1, {0, 0, 0, 255}};
  });
  Attach();
  // Asks the cache anew on each call, and a miss also starts a load. The false answer after the
  // last clear is therefore what sets off the second decode that PumpUntil then waits for.
  auto cached = [&] { return app->thumbs->GetOrLoad(files[0], app->Dispatcher()) != nullptr; };
  ASSERT_TRUE(desktop.PumpUntil(cached));

  app->compressSelection = {files[0]};
  app->ClearTasks();  // the restore list still has rows
  EXPECT_TRUE(app->compressTasks.empty() && app->compressSelection.empty());
  EXPECT_TRUE(cached());

  app->mode = ModeRestore;
  app->ClearTasks();
  EXPECT_TRUE(app->restoreTasks.empty());
  EXPECT_FALSE(cached());
  ASSERT_TRUE(desktop.PumpUntil(cached));
  // One decode before the clearing and one after it. The first ClearTasks cost none, because the
  // cache is kept while either list has rows.
  EXPECT_EQ(decodes, 2);
}

TEST_F(ListCommands, CommandsThatWouldDisturbABatchAreRefused) {
  Attach();
  // A failed row gives RetryFailed and RetryItem something to act on; if either were let through,
  // the status would not stay failed.
  app->tasksSlicePtr(ModeCompress)->at(0)->Status = StatusFailed;
  app->compressSelection = {files[0]};
  app->isProcessing = true;  // as a running batch leaves it
  app->RemoveItem(files[0]);
  app->RemoveSelected();
  app->ClearTasks();
  app->RetryFailed();
  app->RetryItem(app->compressTasks[0]);
  app->PickFiles();
  app->PickFolder();
  app->setMode(ModeRestore);
  EXPECT_EQ(IDs(app->compressTasks), files);
  EXPECT_EQ(app->compressTasks[0]->Status, StatusFailed);
  EXPECT_EQ(app->compressSelection.size(), 1u);
  EXPECT_TRUE(desktop.dialogs.empty());
  EXPECT_EQ(app->mode, ModeCompress);
  // No real batch is running that would end and reset the flag, so the test takes it back itself.
  app->isProcessing = false;
}

TEST_F(ListCommands, PickersAskForTheFilesOfTheModeAndAnswerIntoIt) {
  struct Want {
    std::string title;
    bool folder, multiple;
    std::vector<std::string> filterExtensions;
  };
  const struct {
    const char* name;
    WorkflowMode mode;
    bool folder;
    Want want;
  } cases[] = {
      {"files to compress",
       ModeCompress,
       false,
       {T("Toolbar_SelectPhotos"), false, true, {"jpg", "jpeg", "jpe", "jfif", "png"}}},
      {"files to restore", ModeRestore, false, {T("Toolbar_SelectPhotos"), false, true, {"jxl"}}},
      {"a folder", ModeCompress, true, {T("Toolbar_SelectFolder"), true, false, {}}},
  };
  app->PickFiles();
  EXPECT_TRUE(desktop.dialogs.empty()) << "no window, no picker";
  Attach();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app->mode = c.mode;
    c.folder ? app->PickFolder() : app->PickFiles();
    ASSERT_EQ(desktop.dialogs.size(), 1u);
    const OpenDialogOptions& o = desktop.dialogs.front().options;
    EXPECT_EQ(o.title, c.want.title);
    EXPECT_EQ(o.folder, c.want.folder);
    EXPECT_EQ(o.multiple, c.want.multiple);
    std::vector<std::string> extensions;
    // The extensions of all filters are joined in order, so the expectation holds however they are
    // divided among the filters.
    for (const FileFilter& f : o.filters)
      extensions.insert(extensions.end(), f.extensions.begin(), f.extensions.end());
    EXPECT_EQ(extensions, c.want.filterExtensions);
    desktop.AnswerDialog({});  // cancelled
    // The cancelled answer has only been posted so far. Running it here, before the next picker
    // opens, shows that an empty answer adds no rows: the list still has its four at the end.
    desktop.RunPosted();
  }
  EXPECT_EQ(app->compressTasks.size(), 4u);
}

TEST_F(ListCommands, PickerResultGoesToTheModeItWasOpenedIn) {
  Attach();
  // The compress list is emptied first, so that rows appearing in it can only come from the picker
  // and the wait below has a clear end.
  app->ClearTasks();
  const std::vector<std::string> more = Jpegs("more", 2);
  app->PickFolder();
  app->setMode(ModeRestore);  // switched while the picker is open
  desktop.AnswerDialog({photos / "more"});
  ASSERT_TRUE(desktop.PumpUntil([&] { return !app->compressTasks.empty(); }));
  // The answer fills the compress list, where the picker was opened, without pulling the user back
  // from the restore mode chosen meanwhile.
  EXPECT_EQ(app->mode, ModeRestore);
  EXPECT_EQ(IDs(app->compressTasks), more);
  EXPECT_EQ(IDs(app->restoreTasks), restoreFiles);
}

TEST_F(ListCommands, PageSwitchesRememberThePageLeft) {
  app->addMenuOpen = true;
  app->toggleView(ViewStats);
  EXPECT_EQ(app->currentView, ViewStats);
  EXPECT_FALSE(app->addMenuOpen);
  app->toggleView(ViewSettings);
  EXPECT_EQ(app->prevView, ViewStats);
  EXPECT_EQ(app->currentView, ViewSettings);
  // Toggling the page already shown leads to the workspace, not to the page before it: settings
  // were opened from the statistics, yet closing them does not return there.
  app->toggleView(ViewSettings);
  EXPECT_EQ(app->currentView, ViewWorkspace);
  app->setView(ViewSettings);
  // Choosing a mode leaves the settings page for the workspace, and the page left is remembered
  // just as with a toggle.
  app->setMode(ModeRestore);
  EXPECT_EQ(app->mode, ModeRestore);
  EXPECT_EQ(app->currentView, ViewWorkspace);
  EXPECT_EQ(app->prevView, ViewSettings);
}

}  // namespace
}  // namespace tavrin::app::test
