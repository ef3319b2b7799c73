#pragma once
// The short message near the top of the window; it ignores the pointer.

#include "app/ui/theme.h"
#include "toolkit/ui.h"

namespace tavrin::app {

struct App;

void buildToastBanner(App& app, ui::Ui& ui, const SurfacePalette& p);

}  // namespace tavrin::app
