// Island figures: one pass over the current list.
#include "app/workspace_figures.h"

namespace tavrin::app {

double WorkspaceFigures::SavedPercent() const {
  return completedOriginal > 0 ? static_cast<double>(SavedBytes()) / completedOriginal * 100 : 0;
}

WorkspaceFigures workspaceFigures(std::span<const TaskRef> tasks) {
  WorkspaceFigures f;
  f.Add(tasks);
  return f;
}

void WorkspaceFigures::Add(std::span<const TaskRef> tasks) {
  WorkspaceFigures& f = *this;
  f.itemCount += static_cast<int>(tasks.size());
  for (const TaskRef& task : tasks) {
    const TaskItem& t = *task;
    f.totalOriginal += t.OriginalSize;
    f.hasPending |= t.Status == StatusPending;
    f.retryableCount += t.Retryable();
    // Mode last: it lies apart from the other fields in memory, and few tasks get that far.
    if (t.Status == StatusCompleted && t.CompressedSize > 0 && t.Mode == ModeCompress) {
      ++f.completedCount;
      f.completedOriginal += t.OriginalSize;
      f.completedCompressed += t.CompressedSize;
    }
  }
}

}  // namespace tavrin::app
