#pragma once
// tavrin-cli's step for one file: the engine's pipeline, run only while this process holds the
// source's lock. The engine's rule for a proven result already beside the source is applied here
// first, so that a dry run can tell it and the report can say why a file there was not trusted.

#include <atomic>
#include <cstddef>
#include <functional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

#include "cli/item_notes.h"
#include "engine/batch_callbacks.h"
#include "engine/batch_options.h"
#include "model/task.h"

namespace tavrin::cli {

struct GuardedRun {
  const BatchCallbacks& callbacks;
  const BatchOptions& options;
  WorkflowMode mode = ModeCompress;
  bool trustProvenResults = true;  // off with --convert-again
  bool dryRun = false;
  // One note per task, in the tasks' order; written only inside dispatched callbacks.
  std::vector<ItemNote>& notes;
  std::unordered_map<const TaskItem*, std::size_t> noteIndex;
  // Shown once per run (dispatched) when the file system offers no locks.
  std::function<void(const std::string& line)> warn;
  std::atomic<bool> warned{false};
};

void processGuardedItem(const std::stop_token& token, const TaskRef& item, GuardedRun& run);

}  // namespace tavrin::cli
