// tavrin-cli: the engine without a window, for scripts, servers and benchmarks.

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <stop_token>
#include <thread>

#include "cli/batch_report.h"
#include "cli/cli_options.h"
#include "cli/desktop_trash.h"
#include "cli/file_list.h"
#include "cli/guarded_item.h"
#include "cli/quoting.h"
#include "cli/relative_paths.h"
#include "engine/batch.h"
#include "engine/callback_queue.h"
#include "engine/scanner.h"

namespace tavrin::cli {

namespace {

constexpr int kExitOk = 0, kExitFailed = 1, kExitUsage = 2, kExitStopped = 130;

sigset_t stopSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&set, sig);
  return set;
}

// Turns Ctrl+C (and a polite kill) into a cancelled batch instead of a dead process that would
// leave encoders running and temporary files behind.
void watchStopSignals(std::stop_token done, std::stop_source& batch, CallbackQueue& queue) {
  const sigset_t set = stopSignals();
  const timespec tick{0, 100'000'000};
  while (!done.stop_requested()) {
    if (::sigtimedwait(&set, nullptr, &tick) < 0) continue;
    if (batch.request_stop()) queue.Post([] {});  // the first stop wakes the reporting loop
  }
}

bool reportUnreadable(const std::vector<std::string>& paths) {
  bool any = false;
  for (const std::string& path : paths) {
    struct stat st;
    if (::stat(path.c_str(), &st) == 0) continue;
    const std::string quoted = QuoteName(path);
    std::fprintf(stderr, "tavrin-cli: cannot read %s: %s\n",
                 (quoted == path ? "'" + path + "'" : quoted).c_str(), std::strerror(errno));
    any = true;
  }
  return any;
}

// Where the report goes: with --json, standard output carries only JSON and people read
// standard error.
ReportStreams reportStreams(const CliOptions& options) {
  if (!options.json) return {stdout, ::isatty(STDOUT_FILENO) == 1, nullptr};
  return {stderr, ::isatty(STDERR_FILENO) == 1, stdout};
}

int run(const CliOptions& options, const std::vector<std::string>& paths) {
  const bool unreadable = reportUnreadable(paths);
  std::vector<TaskRef> tasks;
  const Translator translator = NewTranslator();
  const std::string workingFolder = ResolvedWorkingFolder();
  for (const DiscoveredFile& f : ScanInputs(paths, options.mode)) {
    tasks.push_back(NewTaskItem(RelativeToFolder(f.Path, workingFolder), f.Size, options.mode));
  }
  const ReportStreams streams = reportStreams(options);
  if (tasks.empty()) {
    std::fprintf(streams.human, "No %s files found.\n",
                 options.mode == ModeCompress ? "JPEG or PNG" : "JXL");
    if (streams.json != nullptr) std::fprintf(streams.json, "%s\n", TotalsJson({}).c_str());
    return unreadable ? kExitFailed : kExitOk;
  }

  AppSettings settings;
  settings.Concurrency = options.jobs;
  settings.Effort = options.effort;
  settings.DeleteBehavior = options.source;

  CallbackQueue queue;
  std::vector<ItemNote> notes(tasks.size());
  BatchReport report(tasks, notes, options.mode, translator, streams, options.dryRun);
  std::stop_source stop;
  bool finished = false, stopped = false;
  BatchCallbacks callbacks;
  callbacks.Dispatch = queue.Dispatcher();
  callbacks.OnProgress = [&](int done, int total) { report.SetProgress(done, total); };
  callbacks.OnFinish = [&](bool cancelled) {
    finished = true;
    stopped = cancelled;
  };
  // The engine checks the source just before; a failure is shown with the file's line.
  callbacks.MoveToTrash = [](const std::string& path, const SourceIdentity&) {
    return MoveToDesktopTrash(path);
  };

  GuardedRun guarded{.callbacks = callbacks,
                     .settings = settings,
                     .mode = options.mode,
                     .trustProvenResults = !options.convertAgain,
                     .dryRun = options.dryRun,
                     .notes = notes,
                     .noteIndex = {},
                     .warn = [&report](const std::string& line) { report.Note(line); }};
  for (std::size_t i = 0; i < tasks.size(); ++i) guarded.noteIndex.emplace(tasks[i].get(), i);
  const ItemStep step = [&guarded](std::stop_token token, const TaskRef& item) {
    processGuardedItem(token, item, guarded);
  };

  std::jthread signals([&](std::stop_token done) { watchStopSignals(done, stop, queue); });
  std::jthread batch([&] {
    RunBatch(stop.get_token(), tasks, settings, callbacks, step,
             options.dryRun ? StaleTemps::Keep : StaleTemps::Remove);
  });
  bool stoppingShown = false;
  while (!finished) {
    queue.RunPending(std::chrono::milliseconds(250));
    if (stop.stop_requested() && !stoppingShown) {
      report.Stopping();
      stoppingShown = true;
    }
    report.Refresh();
  }
  batch.join();
  for (const TaskRef& task : tasks) {
    if (stopped && task->Status <= StatusProcessing) {
      task->Status = StatusPending;
      task->Note = NoteStopped;
    }
  }
  report.Summary(stopped);
  if (stopped) return kExitStopped;
  return report.Failed() > 0 || unreadable ? kExitFailed : kExitOk;
}

}  // namespace

}  // namespace tavrin::cli

int main(int argc, char** argv) {
  using namespace tavrin::cli;
  // Before any thread exists, so that every thread inherits the mask and only the watcher
  // receives these signals. A closed output pipe must not kill us mid-write either.
  const sigset_t set = stopSignals();
  ::pthread_sigmask(SIG_BLOCK, &set, nullptr);
  ::signal(SIGPIPE, SIG_IGN);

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
      std::fprintf(stderr, "tavrin-cli: %s\n", VisibleText(listed.error().message).c_str());
      return kExitUsage;
    }
    paths.insert(paths.end(), listed->begin(), listed->end());
  }
  return run(*options, paths);
}
