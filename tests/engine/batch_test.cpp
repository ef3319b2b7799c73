/*
 * Drives RunBatch with small sets of tasks and checks what it posts back: state changes, progress
 * and the final finish call. Posted functions wait in the Recorder's queue until the test thread
 * runs them through drain() or RunPending(). BatchLog wraps that dispatch to compare the tasks'
 * states after every posted function, while Meeting stands in for the real step to measure how
 * many run at once. The task vector must outlive the BatchLog, which holds it by reference.
 */
#include "engine/batch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/pipeline.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

using namespace std::chrono_literals;

// Runs what a batch posts on the test's thread and notes every change of a task's state.
struct BatchLog {
  // `last` starts from the states the tasks have now, so whatever a test set before this point is
  // not recorded as a change.
  explicit BatchLog(const std::vector<TaskRef>& tasks) : tasks(tasks) {
    for (const TaskRef& t : tasks) last.emplace_back(t->Status, t->Note);
    changes.resize(tasks.size());
  }

  BatchCallbacks callbacks() {
    BatchCallbacks cb = recorder.callbacks();
    cb.Dispatch = [this](std::function<void()> fn) {
      // note() shares the queue entry with the function it follows, so no other posted function
      // can run between a change and its record.
      recorder.queue.Post([this, fn = std::move(fn)] {
        fn();
        note();
      });
    };
    cb.OnProgress = [this](int done, int total) {
      recorder.progress.emplace_back(done, total);
      int finished = 0;  // tasks whose outcome has run, including a return to pending
      // Tasks without a change or still processing don't count: a progress of 2 needs two tasks
      // that have already left processing.
      for (const auto& c : changes) finished += !c.empty() && c.back().first != StatusProcessing;
      EXPECT_GE(finished, done) << "progress before the task's outcome";
      EXPECT_TRUE(recorder.finishes.empty()) << "progress after the end";
    };
    return cb;
  }
  void note() {
    for (std::size_t i = 0; i < tasks.size(); ++i) {
      // Compares with the state after the previous posted function; two changes made within one
      // function would show up as one.
      const std::pair<TaskStatus, TaskNote> now{tasks[i]->Status, tasks[i]->Note};
      if (now != last[i]) changes[i].push_back(now);
      last[i] = now;
    }
  }

  const std::vector<TaskRef>& tasks;
  Recorder recorder;
  std::vector<std::pair<TaskStatus, TaskNote>> last;
  std::vector<std::vector<std::pair<TaskStatus, TaskNote>>> changes;
};

// Cut JPEGs, which the transcoder refuses.
std::vector<TaskRef> cutTasks(const TempDir& dir, int count) {
  std::vector<TaskRef> tasks;
  for (int i = 0; i < count; ++i) {
    const std::string path = dir / ("shot" + std::to_string(i) + ".jpg");
    writeFile(path, cutJpeg());
    tasks.push_back(NewTaskItem(path, 0, ModeCompress));
    tasks.back()->Note = NoteStopped;  // as a stopped batch leaves them
  }
  return tasks;
}

TEST(Batch, WithoutPendingTasksOnlyTheEndIsPosted) {
  TempDir dir;
  std::vector<TaskRef> tasks = cutTasks(dir, 2);
  tasks[0]->Status = StatusCompleted;
  tasks[1]->Status = StatusFailed;
  Recorder recorder;
  RunBatch({}, tasks, BatchOptions{}, recorder.callbacks());
  recorder.drain();
  EXPECT_EQ(recorder.finishes, std::vector<bool>{false});
  EXPECT_TRUE(recorder.progress.empty());

  BatchCallbacks noFinish = recorder.callbacks();
  noFinish.OnFinish = nullptr;
  RunBatch({}, tasks, BatchOptions{}, noFinish);
  // Zero functions run: with no OnFinish there is nothing to post, not even an empty call.
  EXPECT_EQ(recorder.queue.RunPending(0ms), 0);
}

TEST(Batch, AnAlreadyStoppedBatchLaunchesNothing) {
  TempDir dir;
  std::vector<TaskRef> tasks = cutTasks(dir, 3);
  std::stop_source stop;
  stop.request_stop();
  BatchLog log(tasks);
  RunBatch(stop.get_token(), tasks, BatchOptions{}, log.callbacks());
  log.recorder.drain();
  // The flag is true for a stopped batch; a batch that merely had nothing to do reports false, as
  // in the test above.
  EXPECT_EQ(log.recorder.finishes, std::vector<bool>{true});
  for (const auto& c : log.changes) EXPECT_TRUE(c.empty());
}

TEST(Batch, EachTaskShowsProcessingThenItsOutcomeAndProgressCountsUp) {
  TempDir dir;
  std::vector<TaskRef> tasks;
  for (int i = 0; i < 7; ++i) {
    const std::string path = dir / ("photo" + std::to_string(i) + ".jpg");
    writeFile(path, makeJpeg({.width = 128, .height = 96, .seed = i}));
    tasks.push_back(NewTaskItem(path, 0, ModeCompress));
  }
  tasks[2]->Status = StatusCompleted;  // finished in an earlier batch: not part of this one
  tasks[5]->Status = StatusSkipped;
  BatchLog log(tasks);
  BatchOptions settings;
  settings.jobs = 2;
  RunBatch({}, tasks, settings, log.callbacks());
  log.recorder.drain();

  // Seven tasks less the two already finished give a total of 5, and the counts must rise in order
  // whichever of the two workers ends first.
  EXPECT_EQ(log.recorder.progress,
            (std::vector<std::pair<int, int>>{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));
  EXPECT_EQ(log.recorder.finishes, std::vector<bool>{false});
  EXPECT_EQ(log.recorder.stats.size(), 5u);
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 2 || i == 5) {
      EXPECT_TRUE(log.changes[i].empty());
      continue;
    }
    // With at least two entries, front() and back() below are different changes.
    ASSERT_GE(log.changes[i].size(), 2u);
    EXPECT_EQ(log.changes[i].front(), std::make_pair(StatusProcessing, NoteNone));
    EXPECT_EQ(log.changes[i].back(), std::make_pair(StatusCompleted, NoteNone));
  }
}

// A step that waits (up to `ticks` × 50 ms) until `want` steps run at once and notes how many it
// saw; it stays until `want` notes are made (or the time is up).
struct Meeting {
  Meeting(int want, int ticks) : want(want), ticks(ticks) {}

  int want, ticks;
  std::mutex mutex;
  std::condition_variable changed;
  int running = 0;
  std::vector<int> seen;

  ItemStep step() {
    return [this](std::stop_token, const TaskRef&) {
      std::unique_lock lock(mutex);
      ++running;
      changed.notify_all();
      const auto limit = std::chrono::milliseconds(50) * ticks;
      // Waiting releases the mutex, which is what lets the other steps come in and raise
      // `running`.
      changed.wait_for(lock, limit, [&] { return running >= want; });
      seen.push_back(running);
      changed.notify_all();
      // Without this second wait a step could leave and lower `running` before the others have
      // noted it: three at once might then note 3, 2, 1.
      changed.wait_for(lock, limit, [&] { return static_cast<int>(seen.size()) >= want; });
      --running;
    };
  }
};

TEST(Batch, WorkersAreBoundedByConcurrencyAtLeastOne) {
  const struct {
    // In the first case 200 ticks allow 10 s, a ceiling reached only if the three never meet. In
    // the second, a concurrency of 0 still gives one worker, so a meeting of two times out after 4
    // ticks (200 ms) and every step notes 1.
    int concurrency, tasks, meet, ticks;
    std::vector<int> seen;
  } cases[] = {
      {8, 3, 3, 200, {3, 3, 3}},
      {0, 3, 2, 4, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.concurrency);
    TempDir dir;
    Meeting meeting(c.meet, c.ticks);
    std::vector<TaskRef> tasks = cutTasks(dir, c.tasks);
    Recorder recorder;
    BatchOptions settings;
    settings.jobs = c.concurrency;
    RunBatch({}, tasks, settings, recorder.callbacks(), meeting.step());
    recorder.drain();
    EXPECT_EQ(meeting.seen, c.seen);
    EXPECT_EQ(recorder.progress.size(), static_cast<std::size_t>(c.tasks));
  }
}

TEST(Batch, StoppingTenWhileTwoEncodeReturnsThoseTwoAndLeavesTheRestUntouched) {
  TempDir dir;
  std::vector<TaskRef> tasks = cutTasks(dir, 10);
  const std::set<std::string> sources = dir.names();
  BatchLog log(tasks);
  BatchOptions settings;
  settings.jobs = 2;
  std::stop_source stop;
  std::atomic<int> encoding{0};
  // Each task the workers take stays in the pipeline until the stop, which its encode then meets.
  const BatchCallbacks cb = log.callbacks();
  const ItemStep step = [&](std::stop_token token, const TaskRef& item) {
    ++encoding;
    while (!token.stop_requested()) std::this_thread::sleep_for(5ms);
    processSingleItem(token, item, cb, settings);
  };
  // The steps hold their workers until the stop, so RunBatch gets its own thread and this one
  // stays free to run the queue and request the stop.
  std::thread runner([&] { RunBatch(stop.get_token(), tasks, settings, cb, step); });
  while (encoding < 2) log.recorder.queue.RunPending(10ms);
  stop.request_stop();
  runner.join();
  log.recorder.drain();

  EXPECT_EQ(encoding, 2);
  EXPECT_EQ(log.recorder.finishes, std::vector<bool>{true});
  // At most two, because the eight tasks that were never taken must not count as progress.
  EXPECT_LE(log.recorder.progress.size(), 2u);
  int returned = 0;
  for (std::size_t i = 0; i < tasks.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(tasks[i]->Status, StatusPending);
    // The two cases differ by their note: an untouched task keeps the NoteStopped from cutTasks,
    // while a taken one went through processing and came back pending with NoteNone.
    if (log.changes[i].empty()) {
      EXPECT_EQ(tasks[i]->Note, NoteStopped);
      continue;
    }
    ++returned;
    EXPECT_EQ(log.changes[i].back(), std::make_pair(StatusPending, NoteNone));
  }
  EXPECT_EQ(returned, 2);
  // The folder holds the same names as before, so the interrupted encodes left neither results nor
  // temporaries behind.
  EXPECT_EQ(dir.names(), sources);
}

}  // namespace
}  // namespace tavrin::test
