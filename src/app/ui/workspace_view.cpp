// The workspace page: the task table when the current list has tasks, else the empty state.
#include "app/ui/workspace_view.h"

#include "app/app.h"
#include "app/ui/task_workspace.h"

namespace tavrin::app {

void buildWorkspaceView(App& app, ui::Ui& ui, const SurfacePalette& p) {
  if (app.currentTasks().empty())
    buildEmptyState(app, ui, p);
  else
    buildTaskWorkspace(app, ui, p);
}

}  // namespace tavrin::app
