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

TaskStatusLook taskStatusLook(TaskStatus status, const SurfacePalette& p);

}  // namespace tavrin::app
