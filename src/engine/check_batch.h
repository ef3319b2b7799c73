#pragma once
// Checks a list of results as one batch, as a restore would run over them, writing nothing.

#include <functional>
#include <stop_token>
#include <vector>

#include "engine/batch_callbacks.h"
#include "model/check_verdict.h"
#include "model/task.h"

namespace tavrin {

// Receives, on the thread that owns the records (through Dispatch), what the check of one task's
// file found.
using CheckReportSink = std::function<void(const TaskRef& item, const CheckReport& report)>;

// Checks the file of every task (its FilePath, a JXL result) on `workers` workers, whatever the
// task's status, and never changes the task itself. A stop leaves the rest unreported.
void RunChecks(std::stop_token token, const std::vector<TaskRef>& items, int workers,
               const BatchCallbacks& callbacks, const CheckReportSink& onReport);

}  // namespace tavrin
