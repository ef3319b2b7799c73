// The current list, selection and list state follow the mode.

#include <algorithm>

#include "app/app.h"

namespace tavrin::app {

TaskList* App::tasksSlicePtr(WorkflowMode m) {
  return m == ModeRestore ? &restoreTasks : &compressTasks;
}

TaskList& App::currentTasks() {
  return *tasksSlicePtr(mode);
}

const TaskList& App::currentTasks() const {
  return mode == ModeRestore ? restoreTasks : compressTasks;
}

ui::Selection& App::activeSelection() {
  return mode == ModeRestore ? restoreSelection : compressSelection;
}

ui::ListState& App::activeListState() {
  return listStateOf(mode);
}

ui::ListState& App::listStateOf(WorkflowMode m) {
  return m == ModeRestore ? restoreListState : compressListState;
}

const WorkspaceFigures& App::currentFigures() {
  const TaskList& list = currentTasks();
  FiguresCache& c = figuresCache_;
  // The size guards against a push that forgot to say so.
  if (!c.valid || c.mode != mode || c.revision != listRevision_ || c.size != list.size()) {
    c = {.mode = mode,
         .revision = listRevision_,
         .size = list.size(),
         .valid = true,
         .figures = workspaceFigures(list)};
  }
  return c.figures;
}

int App::failedCount() const {
  const TaskList& list = currentTasks();
  return static_cast<int>(std::count_if(
      list.begin(), list.end(), [](const TaskRef& task) { return task->Status == StatusFailed; }));
}

bool App::hasPendingTasks() const {
  const TaskList& list = currentTasks();
  return std::any_of(list.begin(), list.end(),
                     [](const TaskRef& task) { return task->Status == StatusPending; });
}

}  // namespace tavrin::app
