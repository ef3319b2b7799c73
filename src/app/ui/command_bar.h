#pragma once
// The bar under the title: add button and mode switcher (on the workspace), and the buttons
// of the statistics and settings pages.

#include "app/ui/theme.h"
#include "toolkit/ui.h"

namespace tavrin::app {

struct App;

void buildCommandBar(App& app, ui::Ui& ui, const SurfacePalette& p);

}  // namespace tavrin::app
