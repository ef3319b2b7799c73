#pragma once
// The figures the island shows, taken from a list in one pass.

#include <cstdint>
#include <span>

#include "model/task.h"

namespace tavrin::app {

struct WorkspaceFigures {
  int itemCount = 0;
  std::int64_t totalOriginal = 0;
  // Compressions that produced a file: status completed, compress mode, a result size.
  int completedCount = 0;
  std::int64_t completedOriginal = 0, completedCompressed = 0;
  bool hasPending = false;
  int retryableCount = 0;  // failed rows a retry may convert

  // True when the completed compressions saved anything (what the saved badge needs).
  bool Saved() const { return completedCount > 0 && completedCompressed < completedOriginal; }
  std::int64_t SavedBytes() const { return completedOriginal - completedCompressed; }
  double SavedPercent() const;
  // Counts these tasks in as well.
  void Add(std::span<const TaskRef> tasks);
};

WorkspaceFigures workspaceFigures(std::span<const TaskRef> tasks);

}  // namespace tavrin::app
