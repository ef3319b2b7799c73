// tavrin-cli: the engine without a window, for scripts, servers and benchmarks.

#include <signal.h>

#include <cstdio>
#include <thread>
#include <utility>

#include "cli/batch_driver.h"
#include "cli/batch_report.h"
#include "cli/cli_options.h"
#include "cli/desktop_trash.h"
#include "cli/file_list.h"
#include "cli/guarded_item.h"
#include "cli/quoting.h"
#include "cli/verify_run.h"
#include "engine/batch.h"
#include "engine/callback_queue.h"

namespace tavrin::cli {

namespace {

// Converts the found files and returns the exit code. Unreadable paths do not hold up the others,
// but they turn an otherwise good end into kExitFailed.
int run(const CliOptions& options, const std::vector<std::string>& paths) {
  const bool unreadable = ReportUnreadable(paths);
  const std::vector<TaskRef> tasks = FoundTasks(paths, options.mode);
  const Translator translator = NewTranslator();
  const ReportStreams streams = StreamsFor(options);
  if (tasks.empty()) {
    std::fprintf(streams.human, "No %s files found.\n",
                 options.mode == ModeCompress ? "JPEG or PNG" : "JXL");
    // A reader of the JSON stream still gets its summary line, with all counts at zero.
    if (streams.json != nullptr) std::fprintf(streams.json, "%s\n", TotalsJson({}).c_str());
    return unreadable ? kExitFailed : kExitOk;
  }

  const BatchOptions batchOptions{
      .effort = options.effort, .jobs = options.jobs, .source = options.source};

  CallbackQueue queue;
  // Sized once, one note per task at the same index; the dispatched changes write into it through
  // guarded.notes.
  std::vector<ItemNote> notes(tasks.size());
  BatchReport report(tasks, notes, options.mode, translator, streams, options.dryRun);
  bool finished = false, stopped = false;
  BatchCallbacks callbacks = DrivenCallbacks(
      queue, [&](int done, int total) { report.SetProgress(done, total); }, finished, stopped);
  // The engine checks the source just before; a failure is shown with the file's line.
  callbacks.MoveToTrash = [](const std::string& path, const SourceIdentity&) {
    return MoveToDesktopTrash(path);
  };

  // Holds references to callbacks, batchOptions and notes, so those locals must stay alive as long
  // as the step can run.
  GuardedRun guarded{.callbacks = callbacks,
                     .options = batchOptions,
                     .mode = options.mode,
                     .trustProvenResults = !options.convertAgain,
                     .dryRun = options.dryRun,
                     .notes = notes,
                     .noteIndex = {},
                     .warn = [&report](const std::string& line) { report.Note(line); }};
  // Keys are the task objects' addresses, which stay valid because tasks keeps its references for
  // the whole run.
  for (std::size_t i = 0; i < tasks.size(); ++i) guarded.noteIndex.emplace(tasks[i].get(), i);
  const ItemStep step = [&guarded](const std::stop_token& token, const TaskRef& item) {
    processGuardedItem(token, item, guarded);
  };

  // A dry run passes StaleTemps::Keep, since it must leave the folders as it found them.
  DriveBatch(queue, finished,
             {.run =
                  [&](std::stop_token token) {
                    RunBatch(std::move(token), tasks, batchOptions, callbacks, step,
                             options.dryRun ? StaleTemps::Keep : StaleTemps::Remove);
                  },
              .stopping = [&] { report.Stopping(); },
              .refresh = [&] { report.Refresh(); }});
  // After a stop, tasks that never reached a final status go back to pending with a note saying
  // so. This relies on the unfinished statuses ordering up to StatusProcessing, and it has to
  // happen before Summary reads the tasks.
  for (const TaskRef& task : tasks) {
    if (stopped && task->Status <= StatusProcessing) {
      task->Status = StatusPending;
      task->Note = NoteStopped;
    }
  }
  report.Summary(stopped);
  // A stop outranks failures: a stopped run with two failed files returns kExitStopped, not
  // kExitFailed.
  if (stopped) return kExitStopped;
  return report.Failed() > 0 || unreadable ? kExitFailed : kExitOk;
}

}  // namespace

}  // namespace tavrin::cli

// Sets up signals, parses the options, answers help and version, then collects the paths and
// passes them to a check or a conversion. Bad options or an unreadable list end with kExitUsage
// before any batch begins.
int main(int argc, char** argv) {
  using namespace tavrin::cli;
  // Before any thread exists, so that every thread inherits the mask and only the watcher
  // receives these signals. A closed output pipe must not kill us mid-write either.
  const sigset_t set = StopSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

  // hardware_concurrency may return 0 when the count is unknown, and that 0 is passed on as it is.
  // The job count derived here is the parser's default.
  const unsigned cores = std::thread::hardware_concurrency();
  const int defaultJobs = tavrin::DefaultSettings(static_cast<int>(cores)).Concurrency;
  tavrin::Result<CliOptions> options =
      ParseCliOptions(std::vector<std::string>(argv + 1, argv + argc), defaultJobs);
  if (!options) {
    std::fprintf(stderr, "tavrin-cli: %s\nTry 'tavrin-cli --help' for more information.\n",
                 options.error().message.c_str());
    return kExitUsage;
  }
  if (options->help) {
    std::fputs(HelpText().c_str(), stdout);
    return kExitOk;
  }
  if (options->version) {
    std::puts("tavrin-cli " TAVRIN_VERSION);
    return kExitOk;
  }
  std::vector<std::string> paths = options->paths;
  if (!options->filesFrom.empty()) {
    tavrin::Result<std::vector<std::string>> listed =
        ReadFileList(options->filesFrom, options->nulSeparated);
    if (!listed) {
      // The message may quote a file name, so control bytes in it are escaped before they reach
      // the terminal.
      std::fprintf(stderr, "tavrin-cli: %s\n", VisibleText(listed.error().message).c_str());
      return kExitUsage;
    }
    // Listed paths are added after those from the command line, so both sources can be used in one
    // call.
    paths.insert(paths.end(), listed->begin(), listed->end());
  }
  return options->verify ? RunVerify(*options, paths) : run(*options, paths);
}
