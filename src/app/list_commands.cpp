// Pruning, clearing and retrying the current list. All refuse while a batch runs.

#include <algorithm>
#include <iterator>

#include "app/app.h"
#include "model/task_text.h"

namespace tavrin::app {

void App::RemoveItem(const std::string& id) {
  if (isProcessing) return;
  closeMenus();
  std::erase_if(currentTasks(), [&id](const TaskRef& task) { return task->ID() == id; });
  ++removals_;
  listChanged();
  ui::Selection& selection = activeSelection();
  if (selection.contains(id)) selection.clear();
}

void App::RemoveSelected() {
  if (isProcessing) return;
  ui::Selection& selection = activeSelection();
  if (selection.empty()) return;
  closeMenus();
  std::erase_if(currentTasks(),
                [&selection](const TaskRef& task) { return selection.contains(task->ID()); });
  ++removals_;
  listChanged();
  selection.clear();
}

void App::ClearTasks() {
  if (isProcessing) return;
  closeMenus();
  // An empty list is what was asked for: an add still under way would refill it.
  if (adding_) adding_->quiet = true;
  StopAdding();
  currentTasks().clear();
  ++removals_;
  listChanged();
  activeSelection().clear();
  activeListState() = {};  // the next list starts at its top
  if (compressTasks.empty() && restoreTasks.empty() && thumbs) thumbs->Clear();
}

void App::resetToPending(TaskItem& task) {
  task.Status = StatusPending;
  task.OutputPath.clear();
  task.ErrorMessage.clear();
  task.Failure = FailureReason::Unknown;
  task.Note = NoteNone;
  listChanged();
}

void App::RetryFailed() {
  if (isProcessing) return;
  std::vector<TaskRef> failed;
  for (const TaskRef& task : currentTasks()) {
    if (task->Status != StatusFailed) continue;
    resetToPending(*task);
    failed.push_back(task);
  }
  if (failed.empty()) return;
  retried_ = std::move(failed);
  StartBatch();
  if (!isProcessing) retried_.clear();
}

void App::RetryItem(const TaskRef& task) {
  if (isProcessing || !task) return;
  resetToPending(*task);
  retried_ = {task};
  StartBatch();
  if (!isProcessing) retried_.clear();
}

// A retry that fails the same way looks like nothing happened: say that it was tried.
void App::reportRetries(bool stopped) {
  const std::vector<TaskRef> retried = std::move(retried_);
  retried_.clear();
  if (stopped) return;
  std::vector<TaskRef> failed;
  std::copy_if(retried.begin(), retried.end(), std::back_inserter(failed),
               [](const TaskRef& task) { return task->Status == StatusFailed; });
  if (failed.size() == 1) {
    const TaskItem& task = *failed.front();
    ShowToast(ToastKind::Failure, tr->Tf("Toast_RetryFailedAgainFmt", task.FileName,
                                         FailureSentence(task.Failure, task.DirectoryPath, *tr)));
  } else if (failed.size() > 1) {
    ShowToast(ToastKind::Failure,
              tr->Tf("Toast_RetriesFailedAgainFmt", static_cast<int>(failed.size())));
  }
}

void App::selectAll() {
  ui::Selection& selection = activeSelection();
  for (const TaskRef& task : currentTasks()) selection.insert(task->ID());
}

}  // namespace tavrin::app
