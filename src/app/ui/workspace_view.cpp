// The task workspace: the current list, or the empty state that invites a drop.
#include "app/ui/workspace_view.h"

#include "app/app.h"

namespace tavrin::app {

using namespace ui;

void buildWorkspaceView(App&, Ui& ui, const SurfacePalette&) {
  Column(ui, {.key = "page-workspace", .width = Fill, .height = Fill});
}

}  // namespace tavrin::app
