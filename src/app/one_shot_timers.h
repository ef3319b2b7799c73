#pragma once
// Callbacks run once after a delay, on one timer thread. Pending ones are dropped when the
// timers are destroyed.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

namespace tavrin::app {

class OneShotTimers {
 public:
  OneShotTimers();
  ~OneShotTimers();
  OneShotTimers(const OneShotTimers&) = delete;
  OneShotTimers& operator=(const OneShotTimers&) = delete;

  // `fire` runs on the timer thread; it should only post.
  void After(std::chrono::nanoseconds delay, std::function<void()> fire);

 private:
  void run(std::stop_token stop);

  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::multimap<std::chrono::steady_clock::time_point, std::function<void()>> due_;
  std::jthread thread_;  // last: stops before the rest goes
};

}  // namespace tavrin::app
