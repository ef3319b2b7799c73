#pragma once
// The road from any thread to the interface thread. Callbacks wait in one queue; the first one
// to arrive wakes the desktop's main loop once, which runs what is queued and asks for a single
// frame, so a burst of thousands of reports costs one redraw instead of one each. A wake runs for
// a few milliseconds at most and leaves the rest to the next, so a burst never holds up a frame.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "app/desktop.h"

namespace tavrin::app {

class DispatchQueue : public std::enable_shared_from_this<DispatchQueue> {
 public:
  // The constructing thread is the interface thread.
  DispatchQueue();

  // Any thread. Before a desktop is attached, a callback posted on the interface thread runs at
  // once; one from another thread waits in the queue until the desktop is attached (or the
  // exit path runs the queue), because running it there would touch the records off their
  // thread. After Close, callbacks are dropped.
  void Post(std::function<void()> callback);

  // Interface thread. Later posts wake this desktop's main loop; what already waits is run soon.
  void Attach(Desktop* desktop);
  // Interface thread. Runs the callbacks queued now, in order; returns how many ran.
  int RunQueued();
  // Waits until something is queued, the queue closes or the deadline passes.
  void WaitForWork(std::chrono::steady_clock::time_point deadline);
  // Drops what waits and every later post; the dropped callbacks are destroyed here.
  void Close();

 private:
  void runFromMainLoop();
  // Runs queued callbacks, also those posted meanwhile, until the queue is empty or the budget is
  // spent (one callback at least).
  int runFor(std::chrono::steady_clock::duration budget);
  static constexpr std::chrono::milliseconds kWakeBudget{6};
  // Caller holds mutex_.
  void wakeMainLoopLocked();

  const std::thread::id owner_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<std::function<void()>> queue_;
  Desktop* desktop_ = nullptr;
  bool wakePosted_ = false;
  bool closed_ = false;
  bool running_ = false;  // interface thread only
};

}  // namespace tavrin::app
