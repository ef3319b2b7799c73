#pragma once
// Writes the statistics file on a thread of its own. Each save hands over the newest totals;
// while one write runs, later hand-overs replace each other, so a burst of records costs a few
// writes instead of one flush to disk each, and the last write always holds the newest totals.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "model/stats.h"

namespace tavrin::app {

class StatsWriter {
 public:
  using SaveFunc = std::function<Status(const StatsData&)>;

  explicit StatsWriter(SaveFunc save = SaveStats);
  // Writes what is still pending, then stops.
  ~StatsWriter();
  StatsWriter(const StatsWriter&) = delete;
  StatsWriter& operator=(const StatsWriter&) = delete;

  // Never waits for the disk. A failed write is ignored; the next one catches up.
  void Save(StatsData newest);
  // Waits until everything handed over so far is written.
  void Flush();

 private:
  void run(std::stop_token stop);

  SaveFunc save_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::optional<StatsData> pending_;
  std::uint64_t handedOver_ = 0;
  std::uint64_t written_ = 0;
  std::jthread thread_;  // last: stops before the rest goes
};

}  // namespace tavrin::app
