// Pruning, clearing and retrying the current list. All refuse while a batch runs.

#include <algorithm>

#include "app/app.h"

namespace tavrin::app {

void App::RemoveItem(const std::string& id) {
  if (isProcessing) return;
  closeMenus();
  std::erase_if(currentTasks(), [&id](const TaskRef& task) { return task->ID == id; });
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
                [&selection](const TaskRef& task) { return selection.contains(task->ID); });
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
  bool any = false;
  for (const TaskRef& task : currentTasks()) {
    if (task->Status != StatusFailed) continue;
    resetToPending(*task);
    any = true;
  }
  if (any) StartBatch();
}

void App::RetryItem(const TaskRef& task) {
  if (isProcessing || !task) return;
  resetToPending(*task);
  StartBatch();
}

void App::selectAll() {
  ui::Selection& selection = activeSelection();
  for (const TaskRef& task : currentTasks()) selection.insert(task->ID);
}

}  // namespace tavrin::app
