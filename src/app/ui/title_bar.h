#pragma once
// The window's own caption: back button (on the sub-pages), logo and title, drag area.
// It keeps clear of the widths the system reserves for its window buttons.

#include "app/ui/theme.h"
#include "toolkit/ui.h"

namespace tavrin::app {

struct App;

void buildTitleBar(App& app, ui::Ui& ui, const SurfacePalette& p);

}  // namespace tavrin::app
