/*
 * Save() leaves the newest totals in pending_ and counts the hand-over; run() writes them with the
 * lock released, then publishes the count it covered, which Flush() waits for.
 */
#include "app/stats_writer.h"

namespace tavrin::app {

StatsWriter::StatsWriter(SaveFunc save)
    : save_(std::move(save)), thread_([this](std::stop_token stop) { run(stop); }) {}

StatsWriter::~StatsWriter() {
  thread_.request_stop();
  if (thread_.joinable()) thread_.join();
}

void StatsWriter::Save(StatsData newest) {
  {
    std::lock_guard lock(mutex_);
    pending_ = std::move(newest);
    ++handedOver_;
  }
  changed_.notify_all();
}

void StatsWriter::Flush() {
  std::unique_lock lock(mutex_);
  const std::uint64_t target = handedOver_;
  changed_.wait(lock, [this, target] { return written_ >= target; });
}

void StatsWriter::run(std::stop_token stop) {
  std::unique_lock lock(mutex_);
  for (;;) {
    // A stop still writes what was handed over: no record is lost by a normal exit.
    changed_.wait(lock, stop, [this] { return pending_.has_value(); });
    // Only a stop ends the wait with nothing pending.
    if (!pending_) return;
    StatsData data = std::move(*pending_);
    pending_.reset();
    // Read together with the data: if saves 3 to 5 replaced each other, this one write covers 5,
    // while a save made during the write is not covered.
    const std::uint64_t covers = handedOver_;
    lock.unlock();
    static_cast<void>(save_(data));
    lock.lock();
    written_ = covers;
    changed_.notify_all();
  }
}

}  // namespace tavrin::app
