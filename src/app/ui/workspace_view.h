#pragma once
// The task workspace: the current list, or the empty state that invites a drop.
// Built on every frame inside its page layer, which fills the content box.

#include "app/ui/theme.h"
#include "toolkit/ui.h"

namespace tavrin::app {

struct App;

void buildWorkspaceView(App& app, ui::Ui& ui, const SurfacePalette& p);

}  // namespace tavrin::app
