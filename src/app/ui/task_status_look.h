#pragma once
// How a task's status is drawn: its leading icon or spinner, and the colour of icon and text.

#include "app/ui/theme.h"
#include "model/task.h"
#include "toolkit/icon.h"

namespace tavrin::app {

struct TaskStatusLook {
  const ui::SvgIcon* icon = nullptr;  // none for a pending task
  bool spinner = false;               // instead of an icon, while processing
  Color color;
};

// By status; a damaged source is a warning that stands out from a plain skip.
TaskStatusLook taskStatusLook(const TaskItem& task, const SurfacePalette& p);

}  // namespace tavrin::app
