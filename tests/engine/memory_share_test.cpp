// Jobs share the memory for their pictures in turn: a huge picture waits for room, not refused.

#include "engine/memory_share.h"

#include <gtest/gtest.h>

#include <atomic>
#include <optional>
#include <thread>

namespace tavrin::test {
namespace {

TEST(MemoryShare, TakesWhatFitsAndWaitsForTheRestInTurn) {
  MemoryShare share(100);
  std::stop_source stopped;
  stopped.request_stop();
  {
    auto big = share.Take(70, {});
    ASSERT_TRUE(big);
    // With a stopped token, a request that would wait comes back empty at once.
    EXPECT_FALSE(share.Take(40, stopped.get_token()));
    EXPECT_TRUE(share.Take(30, stopped.get_token()));
    // More than the whole is taken as the whole: such a picture is refused before asking.
    EXPECT_FALSE(share.Take(1000, stopped.get_token()));
  }
  EXPECT_TRUE(share.Take(1000, stopped.get_token()));
}

TEST(MemoryShare, AWaitingRequestIsServedWhenRoomIsGivenBackAndBeforeLaterOnes) {
  MemoryShare share(100);
  std::optional<MemoryShare::Hold> first = share.Take(60, {});
  std::atomic<bool> served{false};
  std::thread huge([&] {
    auto all = share.Take(100, {});
    served = all.has_value();
  });
  // Room for a small one, but the huge request came first: the small one must wait behind it.
  std::stop_source stopped;
  stopped.request_stop();
  while (share.Take(10, stopped.get_token())) std::this_thread::yield();
  EXPECT_FALSE(served);
  first.reset();
  huge.join();
  EXPECT_TRUE(served);
  EXPECT_TRUE(share.Take(100, stopped.get_token()));
}

TEST(MemoryShare, StoppingEndsTheWait) {
  MemoryShare share(100);
  auto all = share.Take(100, {});
  std::stop_source stop;
  std::thread waiter([&] { EXPECT_FALSE(share.Take(1, stop.get_token())); });
  stop.request_stop();
  waiter.join();
}

}  // namespace
}  // namespace tavrin::test
