#pragma once
// Writes a file on a thread of its own. Each save hands over the newest value; while one write
// runs, later hand-overs replace each other, so a burst of changes (a slider dragged, records
// of a batch) costs a few writes instead of one flush to disk each, and the last write always
// holds the newest value. A write that fails is told to onFailure, on the writer's thread; the
// value stays handed over in memory, and the next save tries again.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <stop_token>
#include <thread>
#include <utility>

#include "model/error.h"

namespace tavrin::app {

template <typename T>
class LatestWriter {
 public:
  using SaveFunc = std::function<Status(const T&)>;
  using FailureFunc = std::function<void(const Error&)>;

  explicit LatestWriter(SaveFunc save, FailureFunc onFailure = nullptr)
      : save_(std::move(save)),
        onFailure_(std::move(onFailure)),
        thread_([this](std::stop_token stop) { run(stop); }) {}
  // Writes what is still pending, then stops.
  ~LatestWriter() {
    thread_.request_stop();
    if (thread_.joinable()) thread_.join();
  }
  LatestWriter(const LatestWriter&) = delete;
  LatestWriter& operator=(const LatestWriter&) = delete;

  // Never waits for the disk.
  void Save(T newest) {
    {
      std::lock_guard lock(mutex_);
      pending_ = std::move(newest);
      ++handedOver_;
    }
    changed_.notify_all();
  }
  // Waits until everything handed over so far is written (or failed).
  void Flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = handedOver_;
    changed_.wait(lock, [this, target] { return written_ >= target; });
  }

 private:
  void run(std::stop_token stop) {
    std::unique_lock lock(mutex_);
    for (;;) {
      // A stop still writes what was handed over: nothing is lost by a normal exit.
      changed_.wait(lock, stop, [this] { return pending_.has_value(); });
      if (!pending_) return;
      T value = std::move(*pending_);
      pending_.reset();
      const std::uint64_t covers = handedOver_;
      lock.unlock();
      const Status saved = save_(value);
      if (!saved && onFailure_) onFailure_(saved.error());
      lock.lock();
      written_ = covers;
      changed_.notify_all();
    }
  }

  SaveFunc save_;
  FailureFunc onFailure_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<T> pending_;
  std::uint64_t handedOver_ = 0;
  std::uint64_t written_ = 0;
  std::jthread thread_;  // last: stops before the rest goes
};

}  // namespace tavrin::app
