// Batches started from the controller over real files with the real codec tools.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "app_fixture.h"
#include "engine/scanner.h"
#include "model/json_file.h"
#include "support/pictures.h"

namespace tavrin::app::test {
namespace {

using tavrin::test::exists;
using tavrin::test::writeFile;

// Attaches the window before each test body, so what a batch's threads report is queued on the
// desktop and takes effect only when the test pumps it. Between two pumps a test can therefore
// look at the controller or change it without a report coming in between.
class BatchControl : public AppTest {
 protected:
  BatchControl() { Attach(); }

  // Every path below the photo folder that carries the temporary marker.
  std::vector<std::string> TemporaryFiles() const {
    std::vector<std::string> found;
    for (const auto& e : std::filesystem::recursive_directory_iterator(photos.path())) {
      if (e.path().string().find(kTempMarker) != std::string::npos) found.push_back(e.path());
    }
    return found;
  }
  // Counts in the list of the current mode only. A test that wants the other list's figures has to
  // switch app->mode first.
  int Count(TaskStatus status) const {
    int n = 0;
    for (const TaskRef& task : app->currentTasks()) n += task->Status == status;
    return n;
  }
  // Gives -1 when there is no document or no such field, so that neither can pass for a count of
  // 0.
  std::int64_t ProcessedCountOnDisk() const {
    const std::optional<JsonValue> doc = ReadJsonFile(StatsFilePath());
    return doc ? doc->value("processedCount", std::int64_t{-1}) : -1;
  }
};

TEST_F(BatchControl, NothingPendingStartsNothing) {
  AddForMode(ModeCompress, Jpegs("done", 2));
  // Statuses are set by hand to leave nothing pending. The failed row matters: a plain start does
  // not pick it up, only a retry does. The empty taskbar record shows that no batch was even
  // announced.
  app->compressTasks[0]->Status = StatusCompleted;
  app->compressTasks[1]->Status = StatusFailed;
  app->StartBatch();
  EXPECT_FALSE(app->isProcessing);
  EXPECT_FALSE(app->cancelBatch);
  EXPECT_TRUE(desktop.taskbar.empty());
}

TEST_F(BatchControl, CompressionBatchReportsProgressTaskbarAndStatistics) {
  AddForMode(ModeCompress, Jpegs("run", 2));
  AddForMode(ModeCompress, Pngs("run", 1));
  app->addMenuOpen = true;
  EXPECT_EQ(app->currentFigures().itemCount, 3);  // the island's figures, cached from here on
  app->StartBatch();
  EXPECT_TRUE(app->isProcessing && app->cancelBatch);
  EXPECT_FALSE(app->addMenuOpen);
  EXPECT_EQ(app->totalBatchCount, 3);
  FinishBatch();
  EXPECT_FALSE(app->cancelBatch);
  EXPECT_EQ(Count(StatusCompleted), 3);
  EXPECT_EQ(app->processedCount, 3);
  EXPECT_EQ(app->currentFigures().completedCount, 3) << "the batch's reports refresh the figures";
  EXPECT_FALSE(app->currentFigures().hasPending);
  using Step = std::pair<TaskbarState, double>;
  // One step at the start, one for each finished task and one that clears the bar, so 3 tasks give
  // 5 steps. The fractions are compared exactly and must come from the same divisions.
  const std::vector<Step> want = {{TaskbarState::Normal, 0.0},
                                  {TaskbarState::Normal, 1.0 / 3},
                                  {TaskbarState::Normal, 2.0 / 3},
                                  {TaskbarState::Normal, 1.0},
                                  {TaskbarState::None, 0.0}};
  EXPECT_EQ(desktop.taskbar, want);
  EXPECT_EQ(app->stats.ProcessedCount, 3);
  EXPECT_EQ(app->stats.RecentList.size(), 3u);
  EXPECT_EQ(ProcessedCountOnDisk(), 3) << "a finished batch leaves its statistics on disk";
  EXPECT_TRUE(TemporaryFiles().empty());
}

TEST_F(BatchControl, RestorationsAddNoStatistics) {
  const std::vector<std::string> sources = Jpegs("round", 1);
  AddForMode(ModeCompress, sources);
  app->StartBatch();
  FinishBatch();
  ASSERT_EQ(Count(StatusCompleted), 1);
  // Both the start and Count go by the current mode, so the switch comes first; from here on Count
  // looks at the restore list.
  app->setMode(ModeRestore);
  AddForMode(ModeRestore, {app->compressTasks[0]->OutputPath});
  app->StartBatch();
  FinishBatch();
  EXPECT_EQ(Count(StatusCompleted), 1);
  // This 1 is the compression from the first batch; a restoration that was counted would make it
  // 2.
  EXPECT_EQ(app->stats.ProcessedCount, 1);
}

TEST_F(BatchControl, StoppedBatchLeavesUnfinishedTasksPendingAndRestartRunsThemAll) {
  // With a single worker it is unlikely that all ten photos are done by the time the third report
  // is seen, so the stop finds tasks left to leave pending.
  app->settings.Concurrency = 1;
  AddForMode(ModeCompress, Jpegs("ten", 10));
  app->StartBatch();
  ASSERT_TRUE(desktop.PumpUntil([&] { return app->processedCount >= 3; }));
  app->StopBatch();
  app->settings.Concurrency = 2;  // for the next batch only
  FinishBatch();
  // A tiny photo may already be optimal: skipped counts as finished too.
  const int finished = Count(StatusCompleted) + Count(StatusSkipped);
  // A lower bound and not an exact count, because the worker does not wait for the test and may
  // finish more photos between the third report and the stop.
  EXPECT_GE(finished, 3);
  EXPECT_LT(finished, 10);
  for (const TaskRef& task : app->compressTasks) {
    if (task->Status == StatusCompleted || task->Status == StatusSkipped) continue;
    EXPECT_EQ(task->Status, StatusPending);
    EXPECT_EQ(task->Note, NoteStopped);
    EXPECT_TRUE(exists(task->FilePath));
  }
  EXPECT_TRUE(TemporaryFiles().empty());
  EXPECT_EQ(desktop.taskbar.back().first, TaskbarState::None);

  app->StartBatch();
  // Only what the first batch left is counted: with 4 finished, the second batch has 6.
  EXPECT_EQ(app->totalBatchCount, 10 - finished);
  for (const TaskRef& task : app->compressTasks) {
    // The start clears the stopped note from the rows it takes up. Rows are filtered by status,
    // since only those still pending are of interest here.
    if (task->Status == StatusPending) {
      EXPECT_EQ(task->Note, NoteNone);
    }
  }
  FinishBatch();
  EXPECT_EQ(Count(StatusPending) + Count(StatusProcessing) + Count(StatusFailed), 0);
  // The statistics add up over both batches. Skipped photos count as finished above but are not in
  // this figure.
  EXPECT_EQ(app->stats.ProcessedCount, Count(StatusCompleted));
}

TEST_F(BatchControl, RetryingOneFailedTaskRunsEveryPendingTask) {
  const std::vector<std::string> good = Jpegs("retry", 2);
  const std::string broken = writeFile(photos / "retry/broken.jpg", "not a jpeg at all");
  // Added alone and first, so that it stays at index 0 when the good photos join the list.
  AddForMode(ModeCompress, {broken});
  app->StartBatch();
  FinishBatch();
  ASSERT_EQ(Count(StatusFailed), 1);
  EXPECT_EQ(app->failedCount(), 1);
  EXPECT_EQ(app->currentFigures().retryableCount, 0) << "a file that is no picture fails again";
  EXPECT_FALSE(app->compressTasks[0]->ErrorMessage.empty());
  EXPECT_EQ(app->compressTasks[0]->Failure, FailureReason::NotAnImage);

  AddForMode(ModeCompress, good);  // pending, as after a stopped batch
  // The same path now holds a real picture, so the old row can succeed. That retryableCount was 0
  // does not stop RetryItem, which runs the row it is given.
  writeFile(broken, tavrin::test::makeJpeg({.seed = 9}));
  app->RetryItem(app->compressTasks[0]);
  // The retried row and the two pending ones make 3: a retry puts its row back to pending and then
  // starts an ordinary batch.
  EXPECT_EQ(app->totalBatchCount, 3);
  FinishBatch();
  EXPECT_EQ(Count(StatusCompleted), 3);
  EXPECT_TRUE(app->compressTasks[0]->ErrorMessage.empty());
}

// Files gone since they were added may come back: a retry is offered and says when it failed
// again. A file that is no picture fails the same way each time: no retry is offered for it.
TEST_F(BatchControl, ARetryThatFailsAgainSaysSo) {
  // Empty files are enough, as these only have to exist while they are added. Removing them before
  // the start makes the failure a missing source and not a file that is no picture.
  const std::string one = writeFile(photos / "again/one.jpg", "");
  const std::string two = writeFile(photos / "again/two.jpg", "");
  const std::string junk = writeFile(photos / "again/junk.jpg", "not a jpeg");
  AddForMode(ModeCompress, {one, two, junk});
  std::filesystem::remove(one);
  std::filesystem::remove(two);
  app->StartBatch();
  FinishBatch();
  ASSERT_EQ(Count(StatusFailed), 3);
  EXPECT_EQ(app->currentFigures().retryableCount, 2);
  // Cleared so that the checks below cannot pass on a message left by an earlier step.
  app->toastMsg.clear();

  // A single retry that fails is told with the file's name and the reason; the retry of two rows
  // further down is told with their number only.
  app->RetryItem(app->compressTasks[0]);
  FinishBatch();
  EXPECT_EQ(app->toastKind, ToastKind::Failure);
  EXPECT_EQ(app->toastMsg,
            app->tr->Tf("Toast_RetryFailedAgainFmt", "one.jpg", T("Failure_SourceMissing")));

  app->RetryFailed();
  EXPECT_EQ(app->totalBatchCount, 2) << "the file that is no picture is not tried again";
  FinishBatch();
  EXPECT_EQ(app->toastMsg, app->tr->Tf("Toast_RetriesFailedAgainFmt", 2));

  app->toastMsg.clear();
  // Only the first file comes back. The other two rows stay failed, and retrying this one row must
  // not bring them into the batch's message.
  writeFile(one, tavrin::test::makeJpeg({.seed = 3}));
  app->RetryItem(app->compressTasks[0]);
  FinishBatch();
  EXPECT_EQ(app->compressTasks[0]->Status, StatusCompleted);
  EXPECT_EQ(app->toastMsg, "") << "a retry that worked shows in its row";
}

TEST_F(BatchControl, TasksAddedDuringABatchWaitForTheNext) {
  AddForMode(ModeCompress, Jpegs("first", 2));
  // Adds walk at once without a window, so the batch cannot end before they do.
  desktop.windowOpen = false;
  app->StartBatch();
  // The path is the one Jpegs writes next, so it is offered twice. The first offer finds no file
  // and must not keep the second from adding its row.
  app->addPathsInternal({photos / "late/photo0.jpg"}, true);  // nothing there yet
  const std::vector<std::string> late = Jpegs("late", 1);
  app->addPathsInternal(late, true);
  // A second launch naming restore: the running list stays in view, the named one starts
  // when the batch has ended, and the toast says so.
  const std::vector<std::string> jxl = JxlNames("second", 1);
  // Called directly and not through HandleArgs, whose pumping could let the first batch move on
  // before the checks below.
  app->HandleLaunchArgs(std::vector<std::string>{"--restore", jxl[0]});
  desktop.windowOpen = true;
  EXPECT_EQ(app->mode, ModeCompress);
  EXPECT_TRUE(app->isProcessing);
  EXPECT_EQ(app->toastMsg, "1 added: they start when the running batch ends");
  EXPECT_EQ(app->restoreTasks[0]->Status, StatusPending);
  FinishBatch();  // the first batch, then the restore it started
  EXPECT_EQ(app->mode, ModeRestore);
  // The file is JPEG XL by name only, so its result is not checked, just that its row was taken
  // up.
  EXPECT_NE(app->restoreTasks[0]->Status, StatusPending) << "the handed-over list was run";
  app->mode = ModeCompress;
  // The two photos the batch started with; the late one at index 2 was not drawn in, and the
  // restore batch that followed left it alone too.
  EXPECT_EQ(Count(StatusCompleted), 2);
  EXPECT_EQ(app->compressTasks[2]->ID(), late[0]);
  EXPECT_EQ(app->compressTasks[2]->Status, StatusPending);
  EXPECT_EQ(app->compressTasks[2]->Note, NoteNone);
}

TEST_F(BatchControl, ACommandLineStartsTheListItNamed) {
  // A drop on the empty list is still being added, and its photos will show the compress list,
  // when a second launch asks to restore.
  app->addPathsInternal(Jpegs("dropped", 2), true);
  HandleArgs({"--restore", JxlNames("named", 1)[0]});
  // The photos belong to the compress list and would have brought it into view, but the list named
  // on the command line wins whichever add ends last.
  EXPECT_EQ(app->mode, ModeRestore);
  EXPECT_TRUE(app->isProcessing);
  EXPECT_EQ(app->totalBatchCount, 1);
  FinishBatch();
  // The count moves for each task that ends, whatever its result; this file is not valid JPEG XL.
  EXPECT_EQ(app->processedCount, 1);
  app->mode = ModeCompress;
  // The dropped photos were added but not started: the batch ran the restore list alone.
  EXPECT_EQ(Count(StatusPending), 2);
}

TEST_F(BatchControl, ABatchEndingWhileTheWindowIsInTheBackIsNotified) {
  // A notice is due only when the batch ran to its end with the window out of focus. A focused
  // window shows the result itself, and a batch the user stopped needs no announcement.
  struct Case {
    bool focused, stopped;
    bool notified;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    desktop.focused = c.focused;
    desktop.notices.clear();
    // The controller is shared by the three rounds, so old rows go first; the round's index in the
    // folder name gives each round fresh files.
    app->ClearTasks();
    const std::string folder = "notice" + std::to_string(&c - cases);
    std::vector<std::string> paths = Jpegs(folder, 2);
    // The first two bytes are JPEG's start-of-image marker and nothing valid follows, so the file
    // begins like a photo but fails in the batch.
    paths.push_back(writeFile(photos / (folder + "/cut.jpg"), "\xFF\xD8 not a photo"));
    AddForMode(ModeCompress, paths);
    app->StartBatch();
    if (c.stopped) app->StopBatch();
    FinishBatch();
    if (!c.notified) {
      EXPECT_TRUE(desktop.notices.empty()) << c.focused << c.stopped;
      continue;
    }
    ASSERT_EQ(desktop.notices.size(), 1u);
    ASSERT_EQ(Count(StatusCompleted), 2);
    std::int64_t saved = 0;
    // The failed row has an original size too, and adding it would make the expected saving too
    // large.
    for (const TaskRef& task : app->compressTasks)
      if (task->Status == StatusCompleted) saved += task->OriginalSize - task->CompressedSize;
    EXPECT_EQ(desktop.notices[0].first, "Compression finished");
    EXPECT_EQ(desktop.notices[0].second,
              "2 photos compressed, " + FormatBytes(saved) + " saved\n1 failed");
  }
}

// The notice counts this batch alone, not the rows earlier batches finished or failed.
TEST_F(BatchControl, TheNoticeCountsOnlyTheBatchThatEnded) {
  std::vector<std::string> earlier = Jpegs("earlier", 3);
  earlier.push_back(writeFile(photos / "earlier/cut.jpg", "\xFF\xD8 not a photo"));
  AddForMode(ModeCompress, earlier);
  app->StartBatch();
  FinishBatch();
  ASSERT_EQ(Count(StatusCompleted), 3);

  // Put in the back only for the second batch, so the one notice expected below is that batch's.
  desktop.focused = false;
  std::vector<std::string> later = Jpegs("later", 1);
  later.push_back(writeFile(photos / "later/cut.jpg", "\xFF\xD8 not a photo"));
  AddForMode(ModeCompress, later);
  app->StartBatch();
  FinishBatch();
  // Found by its path, because the rows of the earlier batch are still in the list ahead of it.
  const TaskRef& last = *std::find_if(app->compressTasks.begin(), app->compressTasks.end(),
                                      [&](const TaskRef& t) { return t->FilePath == later[0]; });
  ASSERT_EQ(desktop.notices.size(), 1u);
  // Counting the whole list would give 4 photos and 2 failed in place of 1 and 1.
  EXPECT_EQ(desktop.notices[0].second, "1 photo compressed, " +
                                           FormatBytes(last->OriginalSize - last->CompressedSize) +
                                           " saved\n1 failed");
}

// Only a source that went frees space; a kept one is counted as what removing it would give.
TEST_F(BatchControl, StatisticsCountAsFreedOnlyTheSourcesThatWent) {
  const struct {
    DeleteBehavior behavior;
    bool freed;
  } cases[] = {{Keep, false}, {MoveToTrash, true}, {DeleteImmediately, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.behavior);
    app->settings.DeleteBehavior = c.behavior;
    // Reset in each round, as the sums below are compared with this round's two photos alone.
    app->stats = {};
    app->ClearTasks();
    AddForMode(ModeCompress, Jpegs("fate" + std::to_string(c.behavior), 2));
    app->StartBatch();
    FinishBatch();
    ASSERT_EQ(Count(StatusCompleted), 2);
    std::int64_t saved = 0, originals = 0;
    for (const TaskRef& task : app->compressTasks) {
      saved += task->OriginalSize - task->CompressedSize;
      originals += task->OriginalSize;
      EXPECT_EQ(exists(task->FilePath), !c.freed);
    }
    // For a photo of 1000 bytes compressed to 600, SavedBytes grows by 400 in each case. Kept, it
    // adds 0 to FreedBytes and 1000 to KeptOriginalBytes; trashed or deleted, it adds 400 and 0.
    EXPECT_EQ(app->stats.SavedBytes, saved);
    EXPECT_EQ(app->stats.FreedBytes, c.freed ? saved : 0);
    EXPECT_EQ(app->stats.KeptOriginalBytes, c.freed ? 0 : originals);
  }
}

TEST_F(BatchControl, TheFirstConversionSaysPhotosStayViewableWhereTheDesktopReadsJxl) {
  const std::string note = app->tr->T("Toast_JxlStayViewable");
  // The rounds build on each other. The first, on a desktop that cannot show JPEG XL, must not use
  // up the note; the second gives it; the third finds it already given.
  struct {
    bool showsJxl;
    bool noted;
  } batches[] = {{false, false}, {true, true}, {true, false}};
  for (const auto& b : batches) {
    desktop.showsJxl = b.showsJxl;
    app->toastMsg.clear();
    AddForMode(ModeCompress, Jpegs("viewable" + std::to_string(&b - batches), 1));
    app->StartBatch();
    FinishBatch();
    EXPECT_EQ(app->toastMsg == note, b.noted) << &b - batches;
  }
}

TEST_F(BatchControl, TrashGoesThroughTheDesktopOnTheInterfaceThread) {
  app->settings.DeleteBehavior = MoveToTrash;
  const std::vector<std::string> sources = Jpegs("trash", 2);
  AddForMode(ModeCompress, sources);
  app->StartBatch();
  FinishBatch();
  EXPECT_EQ(Count(StatusCompleted), 2);
  // Sorted in a copy because two workers may finish in either order; sources is in order already,
  // photo0 before photo1.
  std::vector<std::string> trashed = desktop.trashed;
  std::sort(trashed.begin(), trashed.end());
  EXPECT_EQ(trashed, sources);
  for (const std::string& source : sources) EXPECT_FALSE(exists(source));
}

TEST_F(BatchControl, ShutdownDuringABatchLeavesNoTemporaryFilesAndNoLostRecord) {
  // The harder setting for closing: trashing goes through the desktop, which nothing pumps once
  // the loop is gone, so Shutdown has to see such tasks through by itself.
  app->settings.DeleteBehavior = MoveToTrash;
  AddForMode(ModeCompress, Jpegs("closing", 10));
  app->StartBatch();
  ASSERT_TRUE(desktop.PumpUntil([&] { return app->processedCount >= 1; }));
  // From here on the main loop is gone: nothing pumps the desktop any more.
  app->Shutdown();
  EXPECT_FALSE(app->isProcessing);
  EXPECT_TRUE(TemporaryFiles().empty());
  int completed = 0;
  for (const TaskRef& task : app->compressTasks) {
    if (task->Status == StatusCompleted) {
      ++completed;
      EXPECT_TRUE(exists(task->OutputPath));
      EXPECT_FALSE(exists(task->FilePath)) << "trashed while closing";
    } else {
      // A task cut short by closing is not a failure, and its source must still be in place.
      EXPECT_NE(task->Status, StatusFailed);
      EXPECT_TRUE(exists(task->FilePath));
    }
  }
  EXPECT_EQ(app->stats.ProcessedCount, completed);
  // Equal to the count in memory above, so the photos finished while closing were saved as well
  // and not only those reported before.
  EXPECT_EQ(ProcessedCountOnDisk(), completed);
  // What a closed program is asked afterwards does nothing.
  app->Dispatch([] { FAIL() << "ran after shutdown"; });
  desktop.RunPosted();
}

}  // namespace
}  // namespace tavrin::app::test
