// The statistics file is written off the interface thread, newest totals last.

#include "app/stats_writer.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

namespace tavrin::app::test {
namespace {

// A disk that the test holds up, to see what piles up meanwhile.
struct SlowDisk {
  std::mutex mutex;
  std::condition_variable changed;
  bool open = false;
  std::vector<std::int64_t> writes;  // ProcessedCount of each write

  Status Save(const StatsData& stats) {
    std::unique_lock lock(mutex);
    // Recorded before the wait, so WaitForWrites can return while this write is still held up. The
    // wait gives up the mutex, which lets the test look and call Open.
    writes.push_back(stats.ProcessedCount);
    changed.notify_all();
    changed.wait(lock, [this] { return open; });
    return {};
  }
  void WaitForWrites(size_t n) {
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return writes.size() >= n; });
  }
  void Open() {
    std::lock_guard lock(mutex);
    open = true;
    changed.notify_all();
  }
};

StatsData withCount(std::int64_t n) {
  StatsData stats;
  stats.ProcessedCount = n;
  return stats;
}

TEST(StatsWriter, BurstOfRecordsCostsFewWritesAndEndsWithTheNewest) {
  SlowDisk disk;
  StatsWriter writer([&](const StatsData& s) { return disk.Save(s); });
  writer.Save(withCount(1));
  disk.WaitForWrites(1);
  // Write 1 is known to be under way, so the records 2 to 500 all arrive behind it. Each replaces
  // the one waiting, and only 500 is written next.
  for (int n = 2; n <= 500; ++n) writer.Save(withCount(n));
  disk.Open();
  writer.Flush();
  EXPECT_EQ(disk.writes, (std::vector<std::int64_t>{1, 500}));
}

TEST(StatsWriter, NothingHandedOverIsLostWhenTheWriterStops) {
  SlowDisk disk;
  {
    StatsWriter writer([&](const StatsData& s) { return disk.Save(s); });
    writer.Save(withCount(1));
    disk.WaitForWrites(1);
    writer.Save(withCount(2));
    // The disk must open before the block ends: the writer's destructor waits for the held write
    // and for record 2 behind it. The disk is declared outside the block so that it outlives the
    // writer.
    disk.Open();
  }
  EXPECT_EQ(disk.writes, (std::vector<std::int64_t>{1, 2}));
}

TEST(StatsWriter, FlushWithNothingPendingReturnsAndWritesNothing) {
  SlowDisk disk;
  disk.Open();
  StatsWriter writer([&](const StatsData& s) { return disk.Save(s); });
  writer.Flush();
  EXPECT_TRUE(disk.writes.empty());
  writer.Save(withCount(3));
  writer.Flush();
  // A second flush finds 3 already written and does not write it again.
  writer.Flush();
  EXPECT_EQ(disk.writes, (std::vector<std::int64_t>{3}));
}

}  // namespace
}  // namespace tavrin::app::test
