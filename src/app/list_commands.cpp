// Pruning, clearing and retrying the current list. All refuse while a batch runs.

#include <algorithm>
#include <iterator>
#include <unordered_set>

#include "app/app.h"
#include "model/task_text.h"

namespace tavrin::app {

namespace {
// Long enough to reach the Undo button after reading what went.
constexpr std::chrono::seconds kUndoToastDuration{8};
}  // namespace

void App::removeRows(const std::function<bool(const TaskRef&)>& match) {
  TaskList& list = currentTasks();
  RemovedRows removed{.mode = mode, .rows = {}};
  TaskList kept;
  kept.reserve(list.size());
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (match(list[i])) {
      removed.rows.emplace_back(i, std::move(list[i]));
    } else {
      kept.push_back(std::move(list[i]));
    }
  }
  list = std::move(kept);
  if (removed.rows.empty()) return;
  const std::int64_t count = static_cast<std::int64_t>(removed.rows.size());
  removed_ = std::move(removed);
  ++removals_;
  listChanged();
  ShowToast(ToastKind::Info,
            count == 1 ? tr->T("Toast_RemovedOne") : tr->Tf("Toast_RemovedFmt", count),
            kUndoToastDuration);
  toastOffersUndo = true;
}

void App::RemoveItem(const std::string& id) {
  if (isProcessing) return;
  closeMenus();
  removeRows([&id](const TaskRef& task) { return task->ID() == id; });
  ui::Selection& selection = activeSelection();
  if (selection.contains(id)) selection.clear();
}

void App::RemoveSelected() {
  if (isProcessing) return;
  ui::Selection& selection = activeSelection();
  if (selection.empty()) return;
  closeMenus();
  removeRows([&selection](const TaskRef& task) { return selection.contains(task->ID()); });
  selection.clear();
}

void App::ClearTasks() {
  if (isProcessing) return;
  closeMenus();
  // An empty list is what was asked for: an add still under way would refill it.
  if (adding_) adding_->quiet = true;
  StopAdding();
  removeRows([](const TaskRef&) { return true; });
  activeSelection().clear();
  activeListState() = {};  // the next list starts at its top
  // Undo decodes again what it brings back; until then the memory is free.
  if (compressTasks.empty() && restoreTasks.empty() && thumbs) thumbs->Clear();
}

void App::UndoRemoval() {
  if (isProcessing || removed_.rows.empty()) return;
  closeMenus();
  RemovedRows removed = std::move(removed_);
  removed_ = {};
  TaskList& list = *tasksSlicePtr(removed.mode);
  std::unordered_set<std::string_view> listed;
  for (const TaskRef& task : list) listed.insert(task->ID());
  ui::Selection& selection = removed.mode == ModeCompress ? compressSelection : restoreSelection;
  selection.clear();
  std::string first;
  // In list order, each place is right once the rows before it are back.
  for (auto& [place, task] : removed.rows) {
    if (listed.contains(task->ID())) continue;
    if (first.empty()) first = task->ID();
    selection.insert(task->ID());
    const auto at = list.begin() + static_cast<std::ptrdiff_t>(std::min(place, list.size()));
    list.insert(at, std::move(task));
  }
  mode = removed.mode;
  listStateOf(mode).reveal = first;
  ++removals_;  // an add under way must see the rows back as listed
  listChanged();
  if (toastOffersUndo) toastMsg.clear();
  toastOffersUndo = false;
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
    if (!task->Retryable()) continue;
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
    ShowToast(ToastKind::Failure,
              tr->Tf("Toast_RetryFailedAgainFmt", task.FileName,
                     FailureSentence(task.Failure, task.DirectoryPath, task.Mode, *tr)));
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
