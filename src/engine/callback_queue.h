#pragma once
// Callbacks posted from any thread and run one at a time, in posting order, on the thread that
// drains the queue: the owner of the task records in a program without a window.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tavrin {

class CallbackQueue {
 public:
  // Never waits for the callback to run.
  void Post(std::function<void()> callback);

  // Runs what is queued; waits up to `wait` for the first callback when none is. Returns how many
  // ran.
  int RunPending(std::chrono::milliseconds wait);

  // A Dispatch for BatchCallbacks that posts here.
  std::function<void(std::function<void()>)> Dispatcher();

 private:
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
};

}  // namespace tavrin
