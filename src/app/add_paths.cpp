// Filling the lists: the command line, drops and picker results.

#include "app/app.h"
#include "services/cli.h"

namespace tavrin::app {

void App::HandleCLIArgs(std::span<const std::string> args, const std::string& launchFolder) {
  const CLIArgs parsed = ParseCLIArgs(args, launchFolder);
  if (!parsed.HasArgs) return;
  currentView = ViewWorkspace;
  if (parsed.Mode) mode = *parsed.Mode;
  if (parsed.Paths.empty()) return;
  enqueueAdd({.paths = parsed.Paths,
              .mode = parsed.Mode ? std::optional(mode) : std::nullopt,
              .startBatch = parsed.Mode.has_value()});
}

void App::addPathsInternal(const std::vector<std::string>& paths, bool suggest) {
  enqueueAdd({.paths = paths, .mode = suggest ? std::nullopt : std::optional(mode)});
}

void App::addPathsForMode(WorkflowMode m, const std::vector<std::string>& paths) {
  enqueueAdd({.paths = paths, .mode = m});
}

void App::StopAdding() {
  addQueue_.clear();
  if (!adding_) return;
  adding_->outcome.stopped = true;
  if (adding_->scan) adding_->scan->Cancel();
}

void App::enqueueAdd(AddRequest request) {
  if (request.paths.empty() || shutDown_) return;
  addQueue_.push_back(std::move(request));
  startNextAdd();
}

namespace {

// The records of a chunk's files, made on the walk's thread: the interface only lists them.
std::vector<TaskRef> recordsOf(ScanChunk& chunk) {
  std::vector<TaskRef> tasks;
  if (!chunk.decided) return tasks;
  tasks.reserve(chunk.files.size());
  for (const DiscoveredFile& file : chunk.files)
    tasks.push_back(NewTaskItem(file.Path, file.Size, chunk.mode));
  chunk.files.clear();
  return tasks;
}

}  // namespace

void App::startNextAdd() {
  if (adding_ || addQueue_.empty()) return;
  auto job = std::make_unique<AddJob>();
  job->request = std::move(addQueue_.front());
  addQueue_.pop_front();
  // The files choose the list only when the current one is empty when their turn comes.
  job->suggest = !job->request.mode && currentTasks().empty();
  ScanRequest scan{.paths = job->request.paths,
                   .mode = job->request.mode.value_or(mode),
                   .suggest = job->suggest};
  adding_ = std::move(job);
  if (!hasWindow()) {
    RunScan(scan, {}, [this](ScanChunk&& chunk) {
      std::vector<TaskRef> tasks = recordsOf(chunk);
      takeScanChunk(std::move(chunk), std::move(tasks));
    });
    return;
  }
  adding_->scan = std::make_unique<BackgroundScan>(
      std::move(scan), [post = Dispatcher(), this](ScanChunk&& chunk) {
        std::vector<TaskRef> tasks = recordsOf(chunk);
        post([this, tasks = std::move(tasks), chunk = std::move(chunk)]() mutable {
          takeScanChunk(std::move(chunk), std::move(tasks));
        });
      });
}

void App::takeScanChunk(ScanChunk&& chunk, std::vector<TaskRef>&& tasks) {
  if (!adding_) return;
  AddJob& job = *adding_;
  job.found = chunk.found;
  if (chunk.decided && !job.outcome.stopped) takeFiles(job, chunk.mode, tasks);
  if (!chunk.last) return;
  job.outcome.mode = chunk.mode;
  job.outcome.skipped = std::move(chunk.skipped);
  job.outcome.stopped = chunk.stopped || job.outcome.stopped;
  finishAdd();
}

void App::takeFiles(AddJob& job, WorkflowMode listMode, std::vector<TaskRef>& tasks) {
  if (!job.decided) {
    job.decided = true;
    if (job.suggest) mode = listMode;
  }
  TaskList& target = *tasksSlicePtr(listMode);
  if (!job.listedBuilt || job.listedAtRemoval != removals_) {
    job.listed.clear();
    job.listed.reserve(target.size() + tasks.size());
    for (const TaskRef& task : target) job.listed.insert(task->ID);
    job.listedBuilt = true;
    job.listedAtRemoval = removals_;
  }
  for (TaskRef& task : tasks) {
    if (!job.listed.insert(task->ID)) {
      ++job.outcome.alreadyListed;
      continue;
    }
    // Rows may land below the view (and the island): the list scrolls to the first.
    if (job.outcome.added == 0) listStateOf(listMode).reveal = task->ID;
    target.push_back(std::move(task));
    ++job.outcome.added;
  }
  if (!tasks.empty()) listChanged();
}

void App::finishAdd() {
  const std::unique_ptr<AddJob> job = std::move(adding_);
  if (!job->quiet) ShowToast(AddToastKind(job->outcome), AddSummary(*tr, job->outcome));
  if (job->request.startBatch && !isProcessing && hasPendingTasks()) StartBatch();
  startNextAdd();
}

}  // namespace tavrin::app
