/*
 * Runs BackgroundScan over temporary folders of empty files and checks the chunks it hands back. A
 * Received gathers the chunks on the scan's thread under a mutex, and its promise releases the
 * waiting test thread once the chunk marked last arrives. The tests then compare the gathered
 * paths, counts, chosen mode and skip tallies with a direct ScanInputs call or a table of cases.
 * Received is declared before the scan, so it is destroyed after it.
 */
#include "engine/background_scan.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>

#include "test_support.h"

namespace tavrin::test {
namespace {

// Collects the chunks a scan delivers on its own thread; waits for the last one.
struct Received {
  // The callback holds a bare `this`, so the Received must stay in place for as long as the scan
  // can deliver.
  std::function<void(ScanChunk&&)> Deliver() {
    return [this](ScanChunk&& chunk) {
      std::lock_guard lock(mutex);
      const bool last = chunk.last;
      chunks.push_back(std::move(chunk));
      if (last) done.set_value();
    };
  }
  std::vector<ScanChunk> Wait() {
    // A promise hands out its future once, so a second Wait() on the same Received would throw.
    done.get_future().wait();
    std::lock_guard lock(mutex);
    return std::move(chunks);
  }
  std::mutex mutex;
  std::vector<ScanChunk> chunks;
  std::promise<void> done;
};

std::vector<std::string> pathsOf(const std::vector<ScanChunk>& chunks) {
  std::vector<std::string> out;
  for (const ScanChunk& c : chunks)
    for (const DiscoveredFile& f : c.files) out.push_back(f.Path);
  return out;
}

TEST(BackgroundScan, ChunksKeepTheWalkOrderAndCount) {
  TempDir dir;
  // Two full chunks and 7 files over, so the walk needs at least three chunks and the size limit
  // below is put to use.
  const int files = 2 * static_cast<int>(BackgroundScan::kChunkFiles) + 7;
  for (int i = 0; i < files; ++i)
    writeFile(dir / ("f" + std::to_string(i % 3) + "/p" + std::to_string(i) + ".jpg"), "");
  Received got;
  BackgroundScan scan({.paths = {dir.path()}, .mode = ModeCompress}, got.Deliver());
  const std::vector<ScanChunk> chunks = got.Wait();
  std::vector<std::string> want;
  for (const DiscoveredFile& f : ScanInputs({dir.path()}, ModeCompress)) want.push_back(f.Path);
  EXPECT_EQ(pathsOf(chunks), want);
  int before = 0;
  for (const ScanChunk& c : chunks) {
    EXPECT_LE(c.files.size(), BackgroundScan::kChunkFiles);
    EXPECT_TRUE(c.decided);
    // `found` is a running total over the walk, not the size of this chunk, so it may stay level
    // but not fall.
    EXPECT_GE(c.found, before);
    before = c.found;
  }
  EXPECT_EQ(chunks.back().found, files);
  EXPECT_FALSE(chunks.back().stopped);
}

TEST(BackgroundScan, SuggestsTheListAndTalliesWhatItSkipped) {
  TempDir dir;
  for (const char* name : {"jxl/a.jxl", "jxl/b.jxl", "jpg/c.jpg", "jpg/d.webp", "jpg/e.WEBP",
                           "jpg/README", "jpg/f.gif"})
    writeFile(dir / name, "");
  const struct {
    const char* name;
    std::string path;
    WorkflowMode current;
    bool suggest;
    WorkflowMode want;
    std::size_t files;
    // Files the other mode would take: the mixed folder under compress yields c.jpg and counts the
    // two .jxl files here.
    int otherMode;
    // Keyed by extension without regard to case: d.webp and e.WEBP make {"webp", 2}, and README
    // counts under "".
    std::map<std::string, int> types;
  } cases[] = {
      {"only JPEG XL", dir / "jxl", ModeCompress, true, ModeRestore, 2, 0, {}},
      {"only photos",
       dir / "jpg",
       ModeRestore,
       true,
       ModeCompress,
       1,
       0,
       {{"webp", 2}, {"", 1}, {"gif", 1}}},
      {"a mix keeps compress",
       dir.path(),
       ModeCompress,
       true,
       ModeCompress,
       1,
       2,
       {{"webp", 2}, {"", 1}, {"gif", 1}}},
      {"a mix keeps restore",
       dir.path(),
       ModeRestore,
       true,
       ModeRestore,
       2,
       1,
       {{"webp", 2}, {"", 1}, {"gif", 1}}},
      {"JPEG XL on a fixed compress list",
       dir / "jxl",
       ModeCompress,
       false,
       ModeCompress,
       0,
       2,
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Received got;
    BackgroundScan scan({.paths = {c.path}, .mode = c.current, .suggest = c.suggest},
                        got.Deliver());
    const std::vector<ScanChunk> chunks = got.Wait();
    EXPECT_EQ(chunks.back().mode, c.want);
    EXPECT_EQ(pathsOf(chunks).size(), c.files);
    EXPECT_EQ(chunks.back().skipped.otherMode, c.otherMode);
    EXPECT_EQ(chunks.back().skipped.types, c.types);
  }
}

TEST(BackgroundScan, CancelEndsTheWalkWithAStoppedChunk) {
  TempDir dir;
  const int files = 4 * static_cast<int>(BackgroundScan::kChunkFiles);
  for (int i = 0; i < files; ++i) writeFile(dir / ("p" + std::to_string(i) + ".png"), "");
  std::promise<void> firstChunk, cancelled;
  std::shared_future<void> cancelledFuture = cancelled.get_future().share();
  Received got;
  auto deliver = got.Deliver();
  bool first = true;  // the scan's thread only
  BackgroundScan scan({.paths = {dir.path()}, .mode = ModeCompress}, [&](ScanChunk&& chunk) {
    if (std::exchange(first, false)) {
      firstChunk.set_value();
      cancelledFuture.wait();  // the walk stands still until the test has cancelled it
    }
    deliver(std::move(chunk));
  });
  firstChunk.get_future().wait();
  // Cancel() must come before the promise lets the scan's thread go on; the other way round, the
  // walk could reach its end uncancelled.
  scan.Cancel();
  cancelled.set_value();
  const std::vector<ScanChunk> chunks = got.Wait();
  EXPECT_TRUE(chunks.back().stopped);
  EXPECT_LT(pathsOf(chunks).size(), static_cast<std::size_t>(files));
}

}  // namespace
}  // namespace tavrin::test
