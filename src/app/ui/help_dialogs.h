#pragma once
// The About window (version, licence, credits, where settings and messages go, debug info to
// copy) and the list of keyboard shortcuts (F1 or Ctrl+?). Call both on every frame.

#include "app/app.h"
#include "app/ui/theme.h"
#include "toolkit/ui.h"

namespace tavrin::app {

void buildAboutDialog(App& app, ui::Ui& ui, const SurfacePalette& p);
void buildShortcutsDialog(App& app, ui::Ui& ui, const SurfacePalette& p);

}  // namespace tavrin::app
