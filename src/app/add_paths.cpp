// Filling the lists: the command line, drops and picker results.

#include "app/app.h"
#include "services/launch_args.h"

namespace tavrin::app {

void App::HandleLaunchArgs(std::span<const std::string> args, const std::string& launchFolder) {
  const LaunchArgs parsed = ParseLaunchArgs(args, launchFolder);
  if (!parsed.HasArgs) return;
  currentView = ViewWorkspace;
  // The running list stays in view; files named for the other one wait for their turn.
  if (parsed.Mode && !isProcessing) mode = *parsed.Mode;
  if (parsed.Paths.empty()) return;
  enqueueAdd({.paths = parsed.Paths, .mode = parsed.Mode, .startBatch = parsed.Mode.has_value()});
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
    RunScan(scan, {}, [this](ScanChunk&& chunk) { takeScanChunk(std::move(chunk)); });
    return;
  }
  adding_->scan = std::make_unique<BackgroundScan>(
      std::move(scan), [post = Dispatcher(), this](ScanChunk&& chunk) {
        post([this, chunk = std::move(chunk)]() mutable { takeScanChunk(std::move(chunk)); });
      });
}

void App::takeScanChunk(ScanChunk&& chunk) {
  if (!adding_) return;
  AddJob& job = *adding_;
  job.found = chunk.found;
  if (chunk.decided && !job.outcome.stopped) takeFiles(job, chunk);
  if (!chunk.last) return;
  job.outcome.mode = chunk.mode;
  job.outcome.skipped = std::move(chunk.skipped);
  job.outcome.stopped = chunk.stopped || job.outcome.stopped;
  finishAdd();
}

void App::takeFiles(AddJob& job, const ScanChunk& chunk) {
  const WorkflowMode listMode = chunk.mode;
  if (!job.decided) {
    job.decided = true;
    if (job.suggest) mode = listMode;
  }
  TaskList& target = *tasksSlicePtr(listMode);
  if (!job.listedBuilt || job.listedAtRemoval != removals_) {
    job.listed.clear();
    job.listed.reserve(target.size());
    for (const TaskRef& task : target) job.listed.insert(task->ID());
    job.listedBuilt = true;
    job.listedAtRemoval = removals_;
  }
  for (const DiscoveredFile& file : chunk.files) {
    // A walk yields each path once, so the files need checking only against the rows listed
    // before the add, and the set never grows with it. The paths are clean: each is the ID its
    // record would get.
    if (job.listed.contains(file.Path)) {
      ++job.outcome.alreadyListed;
      continue;
    }
    TaskRef task = NewTaskItem(file.Path, file.Size, listMode);
    // Rows may land below the view (and the island): the list scrolls to the first.
    if (job.outcome.added == 0) listStateOf(listMode).reveal = task->ID();
    target.push_back(std::move(task));
    ++job.outcome.added;
  }
  // New rows change no row that was there: the figures see them by the list's growth.
}

void App::finishAdd() {
  const std::unique_ptr<AddJob> job = std::move(adding_);
  std::string summary = AddSummary(*tr, job->outcome);
  if (job->request.startBatch && isProcessing) {
    // Handed over during a batch: started once it ends, as its list is not the one in view.
    startAfterBatch_ = job->request.mode;
    summary = tr->Tf("Toast_StartsAfterBatchFmt", summary);
  }
  if (!job->quiet) ShowToast(AddToastKind(job->outcome), summary);
  if (job->request.startBatch && !isProcessing) {
    // The list the command line named, even if an add queued before it showed the other one.
    mode = *job->request.mode;
    if (hasPendingTasks()) StartBatch();
  }
  startNextAdd();
}

}  // namespace tavrin::app
