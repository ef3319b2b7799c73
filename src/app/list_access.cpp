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
  // While the rows counted are still in place (the last of them held where it was), rows
  // appended since are counted in alone: a list growing by a thousand rows a frame is not counted
  // again whole each time.
  const bool kept = c.valid && c.mode == mode && c.revision == listRevision_ &&
                    c.size <= list.size() && (c.size == 0 || list[c.size - 1] == c.lastCounted);
  if (kept) {
    c.figures.Add(std::span(list).subspan(c.size));
  } else {
    c = {.mode = mode,
         .revision = listRevision_,
         .lastCounted = {},
         .valid = true,
         .figures = workspaceFigures(list)};
  }
  c.size = list.size();
  c.lastCounted = list.empty() ? nullptr : list.back();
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
