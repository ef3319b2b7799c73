/*
 * Prepares and runs a batch for the command line. The inputs become tasks, the batch works on its
 * own thread, and the calling thread runs the callbacks it posts and refreshes the report between
 * rounds. A third thread turns stop signals into a stop request, which the batch sees through its
 * token.
 */
#include "cli/batch_driver.h"

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <thread>

#include "cli/quoting.h"
#include "cli/relative_paths.h"
#include "engine/scanner.h"

namespace tavrin::cli {

namespace {

// Turns Ctrl+C (and a polite kill) into a cancelled batch instead of a dead process that would
// leave encoders running and temporary files behind.
void watchStopSignals(std::stop_token done, std::stop_source& batch, CallbackQueue& queue) {
  // sigtimedwait needs these signals blocked in every thread, or their default action could end
  // the process first.
  const sigset_t set = StopSignals();
  const timespec tick{0, 100'000'000};
  while (!done.stop_requested()) {
    // Both a timeout and an interruption come back negative; the 0.1 second tick bounds how long
    // `done` goes unnoticed.
    if (::sigtimedwait(&set, nullptr, &tick) < 0) continue;
    if (batch.request_stop()) queue.Post([] {});  // the first stop wakes the reporting loop
  }
}

}  // namespace

sigset_t StopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
  return set;
}

bool ReportUnreadable(const std::vector<std::string>& paths) {
  bool any = false;
  for (const std::string& path : paths) {
    struct stat st;
    // stat follows links, so a link whose target is gone is reported too.
    if (::stat(path.c_str(), &st) == 0) continue;
    const std::string quoted = QuoteName(path);
    std::fprintf(stderr, "tavrin-cli: cannot read %s: %s\n",
                 (quoted == path ? "'" + path + "'" : quoted).c_str(), std::strerror(errno));
    any = true;
  }
  return any;
}

std::vector<TaskRef> FoundTasks(const std::vector<std::string>& paths, WorkflowMode mode) {
  std::vector<TaskRef> tasks;
  const std::string workingFolder = ResolvedWorkingFolder();
  for (const DiscoveredFile& f : ScanInputs(paths, mode)) {
    tasks.push_back(NewTaskItem(RelativeToFolder(f.Path, workingFolder), f.Size, mode));
  }
  return tasks;
}

ReportStreams StreamsFor(const CliOptions& options) {
  if (!options.json) return {stdout, ::isatty(STDOUT_FILENO) == 1, nullptr};
  return {stderr, ::isatty(STDERR_FILENO) == 1, stdout};
}

BatchCallbacks DrivenCallbacks(CallbackQueue& queue, std::function<void(int, int)> onProgress,
                               bool& finished, bool& stopped) {
  BatchCallbacks callbacks;
  callbacks.Dispatch = queue.Dispatcher();
  callbacks.OnProgress = std::move(onProgress);
  // Holds references: both flags must outlive the callbacks.
  callbacks.OnFinish = [&finished, &stopped](bool cancelled) {
    finished = true;
    stopped = cancelled;
  };
  return callbacks;
}

void DriveBatch(CallbackQueue& queue, const bool& finished, const DrivenBatch& batch) {
  std::stop_source stop;
  // Declared after `stop` and before `worker`, so on return the worker is joined first, then the
  // watcher, while `stop` still exists.
  std::jthread signals([&](std::stop_token done) { watchStopSignals(done, stop, queue); });
  std::jthread worker([&] { batch.run(stop.get_token()); });
  bool stoppingShown = false;
  // A plain bool is enough because the callback that sets it runs on this thread, inside
  // RunPending.
  while (!finished) {
    queue.RunPending(std::chrono::milliseconds(250));
    if (stop.stop_requested() && !stoppingShown) {
      batch.stopping();
      stoppingShown = true;
    }
    batch.refresh();
  }
}

}  // namespace tavrin::cli
