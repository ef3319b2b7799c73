/*
 * Builds restore tasks from the given paths, checks their files through a callback queue and turns
 * the outcome into an exit status. Workers hand over results as queued callbacks, so the report's
 * counters need no lock.
 */
#include "cli/verify_run.h"

#include "cli/batch_driver.h"
#include "cli/verify_report.h"
#include "engine/check_batch.h"

namespace tavrin::cli {

int RunVerify(const CliOptions& options, const std::vector<std::string>& paths) {
  const bool unreadable = ReportUnreadable(paths);
  const std::vector<TaskRef> tasks = FoundTasks(paths, ModeRestore);
  const ReportStreams streams = StreamsFor(options);
  const Translator translator = NewTranslator();
  VerifyReport report(static_cast<int>(tasks.size()), translator, streams);
  // There is no early return here: for an empty list RunEach still posts OnFinish, with cancelled
  // false.
  if (tasks.empty()) std::fprintf(streams.human, "No JXL files found.\n");

  CallbackQueue queue;
  bool finished = false, stopped = false;
  const BatchCallbacks callbacks = DrivenCallbacks(
      queue, [&](int done, int total) { report.SetProgress(done, total); }, finished, stopped);
  const CheckReportSink onReport = [&](const TaskRef& item, const CheckReport& r) {
    report.Take(item->FilePath, r);
  };
  DriveBatch(queue, finished,
             {.run =
                  [&](std::stop_token token) {
                    RunChecks(token, tasks, options.jobs, callbacks, onReport);
                  },
              .stopping = [&] { report.Stopping(); },
              .refresh = [&] { report.Refresh(); }});
  report.Summary(stopped);
  // A stop outranks damage already found, because the totals then cover only part of the list.
  if (stopped) return kExitStopped;
  return report.Trouble() || unreadable ? kExitFailed : kExitOk;
}

}  // namespace tavrin::cli
