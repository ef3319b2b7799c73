#pragma once
// The storage statistics page.
// Built on every frame inside its page layer, which fills the content box.

#include "app/ui/theme.h"
#include "toolkit/ui.h"

namespace tavrin::app {

struct App;

void buildStatsView(App& app, ui::Ui& ui, const SurfacePalette& p);

}  // namespace tavrin::app
