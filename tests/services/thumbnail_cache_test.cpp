/*
 * Exercises a thumbnail cache whose first request for a picture returns null and starts a
 * background decode, and whose later requests return the bitmap. Two helpers make the threading
 * controllable: one holds the posted callbacks until the test thread runs them, the other wraps
 * the real decoder with counters and a gate. Tests that depend on timing close the gate before the
 * first request, wait until decodes are held there, look at the cache, then open the gate. Both
 * helpers are captured by pointer in the functions given to the cache, so they must outlive it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "services/thumbnail.h"
#include "support/files.h"
#include "test_images.h"

namespace tavrin {
namespace {

using namespace std::chrono_literals;
using namespace test;

// Stands in for the interface thread: callbacks queue up and run when the test says.
class InterfaceQueue {
 public:
  // The returned function may run on a decode thread, so it adds to the queue under the lock and
  // wakes a waiting RunUntil. It captures `this`, so the queue must stay in place for as long as
  // anything may still post.
  DispatchFunc Dispatch() {
    return [this](std::function<void()> callback) {
      std::lock_guard lock(mu_);
      pending_.push_back(std::move(callback));
      posted_.notify_all();
    };
  }
  // Runs callbacks until `count` have run in total or five seconds pass.
  int RunUntil(int count) {
    // Fixed once, so several batches share the five seconds instead of each getting its own.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    while (ran_ < count) {
      std::unique_lock lock(mu_);
      if (!posted_.wait_until(lock, deadline, [&] { return !pending_.empty(); })) break;
      // The batch is taken out and the lock released before the callbacks run, so one that posts
      // again or asks for Pending() does not deadlock on the mutex.
      auto callbacks = std::move(pending_);
      pending_.clear();
      lock.unlock();
      for (auto& callback : callbacks) callback();
      // The whole batch counts, so the result can exceed `count`: with two callbacks waiting,
      // RunUntil(1) returns 2. Tests compare for equality to catch such extras.
      ran_ += static_cast<int>(callbacks.size());
    }
    return ran_;
  }
  size_t Pending() {
    std::lock_guard lock(mu_);
    return pending_.size();
  }

 private:
  std::mutex mu_;
  std::condition_variable posted_;
  std::vector<std::function<void()>> pending_;
  // Used without the lock, so RunUntil must stay on one thread. It is never reset: after
  // RunUntil(1), RunUntil(2) waits for one more callback.
  int ran_ = 0;
};

// Wraps the real decoder to count calls and, while closed, hold decodes at a gate
// that lets through only the decodes passed one by one.
class WatchedDecoder {
 public:
  ThumbnailDecoder Decoder() {
    return [this](const std::string& path, int size) {
      std::unique_lock lock(mu_);
      // Counted before the gate, so a held decode already shows in Calls(), Order(), Most() and
      // WaitRunning().
      ++calls_;
      order_.push_back(std::filesystem::path(path).filename().string());
      ++running_;
      most_ = std::max(most_, running_);
      changed_.notify_all();
      changed_.wait(lock, [&] { return open_ || passes_ > 0; });
      // A pass is used up only while the gate is closed. Testing and decrementing under one lock
      // keeps two decodes from sharing a pass.
      if (!open_) --passes_;
      // The real decode runs unlocked, so decodes can overlap and the test can read the counters
      // meanwhile.
      lock.unlock();
      Result<RgbaImage> image = decodeSquareThumbnail(path, size);
      lock.lock();
      --running_;
      changed_.notify_all();
      return image;
    };
  }
  void SetOpen(bool open) {
    std::lock_guard lock(mu_);
    open_ = open;
    changed_.notify_all();
  }
  // Lets one held decode finish; its worker then starts the next queued one, and
  // the call returns once that has started, so Order() is the order of the picks.
  bool PassOne() {
    std::unique_lock lock(mu_);
    // Read under the same lock that grants the pass, so the next start cannot be missed. With four
    // decodes held and calls_ at 4, this waits for 5, and gives false after five seconds if
    // nothing was queued.
    const int started = calls_ + 1;
    ++passes_;
    changed_.notify_all();
    return changed_.wait_for(lock, 5s, [&] { return calls_ >= started; });
  }
  // Waits up to five seconds for `n` decodes to be running at once.
  bool WaitRunning(int n) {
    std::unique_lock lock(mu_);
    return changed_.wait_for(lock, 5s, [&] { return running_ == n; });
  }
  bool WaitCalls(int n) {
    std::unique_lock lock(mu_);
    // Needs exactly `n` starts and none still running, so an extra decode that has already started
    // makes the wait time out.
    return changed_.wait_for(lock, 5s, [&] { return calls_ == n && running_ == 0; });
  }
  int Calls() {
    std::lock_guard lock(mu_);
    return calls_;
  }
  int Most() {
    std::lock_guard lock(mu_);
    return most_;
  }
  // File names in the order their decodes started.
  std::vector<std::string> Order() {
    std::lock_guard lock(mu_);
    return order_;
  }

 private:
  std::mutex mu_;
  std::condition_variable changed_;
  bool open_ = true;
  // most_ is the highest value running_ has reached and never goes down.
  int calls_ = 0, running_ = 0, most_ = 0, passes_ = 0;
  std::vector<std::string> order_;
};

class ThumbnailCacheTest : public ::testing::Test {
 protected:
  // The bytes are PNG whatever `name` ends in, so extension tests vary the name alone.
  std::string Picture(const std::string& name) {
    const std::string path = dir / name;
    writeFile(path, EncodePng(BlockPattern(80, 60, 10)));
    return path;
  }

  // Waits up to five seconds for the cache to record `state` for `path`.
  bool StateBecomes(const std::string& path, thumbState state) {
    const auto until = std::chrono::steady_clock::now() + 5s;
    // Polls because a failed decode posts no callback to wait for.
    while (cache.StateOf(path) != state) {
      if (std::chrono::steady_clock::now() > until) return false;
      std::this_thread::sleep_for(1ms);
    }
    return true;
  }

  // Members are destroyed in reverse order, so the cache goes first, while the decoder, queue and
  // folder its decodes use still exist.
  TempDir dir;
  InterfaceQueue ui;
  WatchedDecoder decoder;
  ThumbnailCache cache{decoder.Decoder()};
};

TEST_F(ThumbnailCacheTest, DecodesInTheBackgroundAndServesTheBitmapAfterwards) {
  const std::string path = Picture("a.png");
  EXPECT_EQ(cache.GetOrLoad(path, ui.Dispatch()), nullptr);
  ASSERT_EQ(ui.RunUntil(1), 1);
  const ThumbnailBitmap bitmap = cache.GetOrLoad(path, ui.Dispatch());
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->Width, 56);
  EXPECT_EQ(bitmap->Height, 56);
  EXPECT_EQ(bitmap->Pixels.size(), 56u * 56u * 4u);
  EXPECT_EQ(cache.GetOrLoad(path, ui.Dispatch()), bitmap);
  EXPECT_EQ(decoder.Calls(), 1);
}

TEST_F(ThumbnailCacheTest, OnlyPictureExtensionsAreDecoded) {
  // The dot here belongs to the folder, not to the file `inside`, so an extension search over the
  // whole path would go wrong.
  std::filesystem::create_directory(dir / "folder.png");
  struct Case {
    std::string path;
    bool decoded;
  };
  const Case cases[] = {
      {Picture("UPPER.JPG"), true},          {Picture("mixed.WebP"), true},
      {Picture("photo.jxl"), true},          {Picture("no-dot"), false},
      {Picture("folder.png/inside"), false}, {Picture(".gif"), true},
      {Picture("web.JFIF"), true},           {Picture("scan.jpe"), true},
  };
  int expected = 0;
  for (const Case& c : cases) {
    EXPECT_EQ(cache.GetOrLoad(c.path, ui.Dispatch()), nullptr);
    // Adds 1 or 0, making `expected` a running total that ends at 6 for the eight cases. Only
    // starts are counted; whether the decode succeeds is not checked.
    expected += c.decoded;
    EXPECT_TRUE(decoder.WaitCalls(expected)) << c.path;
  }
  EXPECT_EQ(decoder.Calls(), expected);
}

TEST_F(ThumbnailCacheTest, SpellingsOfOnePathShareOneEntry) {
  const std::string path = Picture("b.png");
  const std::string folder = dir.path();
  EXPECT_EQ(cache.GetOrLoad(folder + "//b.png", ui.Dispatch()), nullptr);
  EXPECT_EQ(cache.GetOrLoad(folder + "/./b.png", ui.Dispatch()), nullptr);
  ASSERT_EQ(ui.RunUntil(1), 1);
  EXPECT_NE(cache.GetOrLoad(path, ui.Dispatch()), nullptr);
  // No `sub` folder is created, so this hit has to come from reducing the path to b.png, not from
  // opening it as spelt.
  EXPECT_NE(cache.GetOrLoad(folder + "/sub/../b.png", ui.Dispatch()), nullptr);
  EXPECT_EQ(decoder.Calls(), 1);
}

TEST_F(ThumbnailCacheTest, AtMostFourDecodesRunAtOnce) {
  std::vector<std::string> paths;
  for (int i = 0; i < 10; ++i) paths.push_back(Picture("p" + std::to_string(i) + ".png"));
  decoder.SetOpen(false);
  for (const std::string& path : paths) EXPECT_EQ(cache.GetOrLoad(path, ui.Dispatch()), nullptr);
  ASSERT_TRUE(decoder.WaitRunning(4));
  EXPECT_EQ(decoder.Calls(), 4);  // a fifth, had it started, would show in Most() below
  // Asking again while loads are running or queued must not add any: the total below stays 10, not
  // 20.
  for (const std::string& path : paths) EXPECT_EQ(cache.GetOrLoad(path, ui.Dispatch()), nullptr);

  decoder.SetOpen(true);
  ASSERT_TRUE(decoder.WaitCalls(10));
  EXPECT_EQ(decoder.Most(), 4);
  ASSERT_EQ(ui.RunUntil(10), 10);
  for (const std::string& path : paths) EXPECT_NE(cache.GetOrLoad(path, ui.Dispatch()), nullptr);
  EXPECT_EQ(decoder.Calls(), 10);
}

TEST_F(ThumbnailCacheTest, FailedPictureIsNotRetriedUntilClear) {
  const std::string path = dir / "broken.jpg";
  // The extension is accepted, so the file reaches the decoder, which cannot make a picture from
  // five bytes.
  writeFile(path, {0xFF, 0xD8, 0xFF, 0xE0, 0x00});
  EXPECT_EQ(cache.GetOrLoad(path, ui.Dispatch()), nullptr);
  ASSERT_TRUE(StateBecomes(path, thumbFailed));
  // A retry would be queued at once, and the state say so.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.GetOrLoad(path, ui.Dispatch()), nullptr);
  EXPECT_EQ(cache.StateOf(path), thumbFailed);
  ASSERT_TRUE(decoder.WaitCalls(1));
  EXPECT_EQ(ui.Pending(), 0u) << "a failure posts nothing";

  // Clearing also forgets the failure, so the next request starts a second decode.
  cache.Clear();
  EXPECT_EQ(cache.GetOrLoad(path, ui.Dispatch()), nullptr);
  EXPECT_TRUE(decoder.WaitCalls(2));
}

TEST_F(ThumbnailCacheTest, DecodeFinishingAfterClearIsCachedAgain) {
  const std::string path = Picture("c.png");
  decoder.SetOpen(false);
  EXPECT_EQ(cache.GetOrLoad(path, ui.Dispatch()), nullptr);
  ASSERT_TRUE(decoder.WaitRunning(1));
  // The entry goes while its decode is held at the gate. The late result must still be stored and
  // announced, with no second decode.
  cache.Clear();
  decoder.SetOpen(true);
  ASSERT_EQ(ui.RunUntil(1), 1);
  EXPECT_NE(cache.GetOrLoad(path, ui.Dispatch()), nullptr);
  EXPECT_EQ(decoder.Calls(), 1);
}

TEST(ThumbnailCacheLimits, KeepsTheMostRecentlyShownAndReloadsAForgottenOne) {
  TempDir dir;
  InterfaceQueue ui;
  WatchedDecoder decoder;
  ThumbnailCache cache(decoder.Decoder(), {.kept = 3});
  std::vector<std::string> paths;
  for (int i = 0; i < 4; ++i) {
    paths.push_back(dir / ("k" + std::to_string(i) + ".png"));
    writeFile(paths.back(), EncodePng(BlockPattern(20, 20, 5)));
  }
  // `ran` is the total number of callbacks so far. Waiting for each load before the next fixes the
  // order of use as k0, k1, k2.
  auto load = [&](const std::string& path, int ran) {
    EXPECT_EQ(cache.GetOrLoad(path, ui.Dispatch()), nullptr);
    ASSERT_EQ(ui.RunUntil(ran), ran);
  };
  for (int i = 0; i < 3; ++i) load(paths[i], i + 1);
  EXPECT_NE(cache.GetOrLoad(paths[0], ui.Dispatch()), nullptr);  // k0 is now the most recent
  load(paths[3], 4);                                             // k1 is the least recent

  // StateOf is used because GetOrLoad would start loading k1 again.
  EXPECT_EQ(cache.StateOf(paths[1]), thumbNone);
  for (int i : {0, 2, 3}) EXPECT_NE(cache.GetOrLoad(paths[i], ui.Dispatch()), nullptr) << i;
  load(paths[1], 5);  // shown again: decoded again
  EXPECT_NE(cache.GetOrLoad(paths[1], ui.Dispatch()), nullptr);
  EXPECT_EQ(decoder.Calls(), 5);
}

TEST(ThumbnailCacheLimits, RowsOnScreenGoBeforeRowsThatScrolledAway) {
  TempDir dir;
  InterfaceQueue ui;
  WatchedDecoder decoder;
  ThumbnailCache cache(decoder.Decoder(), {.queued = 6});
  // These files are never written. Their decodes fail, but they still count and appear in Order().
  auto request = [&](const std::string& name) { cache.GetOrLoad(dir / name, ui.Dispatch()); };
  decoder.SetOpen(false);
  for (int i = 0; i < 4; ++i) request("busy" + std::to_string(i) + ".png");
  ASSERT_TRUE(decoder.WaitRunning(4));
  // The user scrolls past eight rows, then stops on two that are asked for on every frame.
  for (int i = 0; i < 8; ++i) request("gone" + std::to_string(i) + ".png");
  for (int frame = 0; frame < 3; ++frame) request("shown0.png"), request("shown1.png");

  // Ten names compete for six places. Dropping the oldest first removes gone0 to gone3 and leaves
  // gone4 to gone7 plus the two shown rows.
  EXPECT_EQ(cache.StateOf(dir / "gone0.png"), thumbNone) << "the oldest loads are dropped";
  EXPECT_EQ(cache.StateOf(dir / "gone1.png"), thumbNone);
  EXPECT_EQ(cache.StateOf(dir / "gone4.png"), thumbLoading);
  // One pass at a time makes each pick visible before the next. Opening the gate now would let
  // four workers pick at once and blur the order.
  for (int i = 0; i < 4; ++i) ASSERT_TRUE(decoder.PassOne()) << i;
  decoder.SetOpen(true);
  ASSERT_TRUE(decoder.WaitCalls(4 + 6));
  const std::vector<std::string> order = decoder.Order();
  // Entries 0 to 3 are the busy decodes and 4 to 7 the four picks made by PassOne. Both shown rows
  // must be among these, in either order.
  const std::vector<std::string> next(order.begin() + 4, order.begin() + 8);
  for (const char* shown : {"shown0.png", "shown1.png"}) {
    EXPECT_NE(std::find(next.begin(), next.end(), shown), next.end()) << shown;
  }
}

TEST(ThumbnailCacheLifetime, DestructionWaitsForRunningDecodesAndDropsQueuedOnes) {
  TempDir dir;
  InterfaceQueue ui;
  WatchedDecoder decoder;
  auto cache = std::make_unique<ThumbnailCache>(decoder.Decoder());
  decoder.SetOpen(false);
  for (int i = 0; i < 12; ++i) {
    EXPECT_EQ(cache->GetOrLoad(dir / (std::to_string(i) + ".png"), ui.Dispatch()), nullptr);
  }
  ASSERT_TRUE(decoder.WaitRunning(4));

  std::atomic<bool> destroying = false, destroyed = false;
  // The reset blocks while the gate is closed, so it needs its own thread; on the test thread
  // nothing could open the gate.
  std::thread destroyer([&] {
    destroying = true;
    cache.reset();
    destroyed = true;
  });
  while (!destroying) std::this_thread::yield();
  // The flag is set just before the reset, so this pause gives a destructor that does not wait
  // time to return and be noticed.
  std::this_thread::sleep_for(100ms);
  EXPECT_FALSE(destroyed) << "four decodes are still running";
  // Must come before the join, which would otherwise wait forever for the held decodes.
  decoder.SetOpen(true);
  destroyer.join();
  EXPECT_TRUE(decoder.WaitCalls(4));
  EXPECT_EQ(decoder.Calls(), 4) << "the eight queued requests are dropped";
}

}  // namespace
}  // namespace tavrin
