// Status icons and colours (task_status_look.h).
#include "app/ui/task_status_look.h"

#include "app/ui/icons.h"

namespace tavrin::app {

// Picks one icon or spinner and one colour for a status. Pending shares the muted, iconless look
// with any status that has no case. Both skipped looks use the warning colour, so only the icon
// sets a damaged source apart.
TaskStatusLook taskStatusLook(const TaskItem& task, const SurfacePalette& p) {
  const IconSet& icons = Icons();
  switch (task.Status) {
    case StatusProcessing:
      return {nullptr, true, p.Accent};
    case StatusCompleted:
      return {&icons.iconCheck, false, p.Success};
    case StatusFailed:
      return {&icons.iconAlert, false, p.Danger};
    case StatusSkipped:
      if (task.Note == NoteDamagedSource) return {&icons.iconAlert, false, p.Warning};
      return {&icons.iconMinus, false, p.Warning};
    case StatusPending:
      break;
  }
  return {nullptr, false, p.TextMuted};
}

}  // namespace tavrin::app
