#pragma once
// What every command of tavrin-cli does around its batch: paths that cannot be read, where the
// report goes, and a batch run on a thread of its own that Ctrl+C stops cleanly.

#include <functional>
#include <stop_token>
#include <string>
#include <vector>

#include "cli/batch_report.h"
#include "cli/cli_options.h"
#include "engine/batch_callbacks.h"
#include "engine/callback_queue.h"

namespace tavrin::cli {

inline constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitStopped = 130;

// Says on standard error which of the paths cannot be read; true when any cannot.
bool ReportUnreadable(const std::vector<std::string>& paths);

// The files of the mode found at the paths, named relative to the working folder.
std::vector<TaskRef> FoundTasks(const std::vector<std::string>& paths, WorkflowMode mode);

// With --json, standard output carries only JSON and people read standard error.
ReportStreams StreamsFor(const CliOptions& options);

// The signals that stop a batch; blocked in every thread, so that only the watcher takes them.
sigset_t StopSignals();

// Callbacks that post to `queue`, hand the progress to onProgress, and at the end set `finished`
// (and `stopped`, when the batch was stopped).
BatchCallbacks DrivenCallbacks(CallbackQueue& queue, std::function<void(int, int)> onProgress,
                               bool& finished, bool& stopped);

struct DrivenBatch {
  // Runs the batch on its thread; it must post, last, a callback that sets `finished`.
  std::function<void(std::stop_token)> run;
  // On this thread: once when a stop was asked for, and after each round of posted callbacks.
  std::function<void()> stopping, refresh;
};

// Runs the batch while this thread runs what it posts to `queue`, until a posted callback set
// `finished`; SIGINT, SIGTERM and SIGHUP turn into a stop of the batch.
void DriveBatch(CallbackQueue& queue, const bool& finished, const DrivenBatch& batch);

}  // namespace tavrin::cli
