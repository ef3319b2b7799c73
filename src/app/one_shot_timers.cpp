/*
 * Keeps callbacks in a multimap sorted by due time; one thread sleeps until the earliest is due,
 * takes it out and runs it.
 */
#include "app/one_shot_timers.h"

namespace tavrin::app {

OneShotTimers::OneShotTimers() : thread_([this](std::stop_token stop) { run(stop); }) {}

OneShotTimers::~OneShotTimers() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

void OneShotTimers::After(std::chrono::nanoseconds delay, std::function<void()> fire) {
  const auto when = std::chrono::steady_clock::now() +
                    std::chrono::duration_cast<std::chrono::steady_clock::duration>(delay);
  {
    std::lock_guard lock(mutex_);
    due_.emplace(when, std::move(fire));
  }
  changed_.notify_all();
}

void OneShotTimers::run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  while (!stop.stop_requested()) {
    if (due_.empty()) {
      changed_.wait(lock, stop, [this] { return !due_.empty(); });
      continue;
    }
    const auto next = due_.begin()->first;
    if (std::chrono::steady_clock::now() < next) {
      // Wakes early if After() adds an earlier entry: during a 500 ms wait, a new 100 ms timer
      // becomes the front and the loop reads it afresh.
      changed_.wait_until(lock, stop, next, [this, next] { return due_.begin()->first < next; });
      continue;
    }
    std::function<void()> fire = std::move(due_.begin()->second);
    due_.erase(due_.begin());
    // Unlocked so that the callback may call After() itself; its entry is already out of the map.
    lock.unlock();
    fire();
    lock.lock();
  }
}

}  // namespace tavrin::app
