#pragma once
// The workspace page: the empty state, or the task table with the island over its bottom.

#include "app/ui/theme.h"
#include "app/workspace_figures.h"
#include "toolkit/ui.h"

namespace tavrin::app {

struct App;

// Invites a drop or a pick; highlights itself while files are dragged over the window.
void buildEmptyState(App& app, ui::Ui& ui, const SurfacePalette& p);
// Column header, divider and the virtualised list; then the island, the progress bar while a
// batch runs, and the drop overlay while files are dragged over.
void buildTaskWorkspace(App& app, ui::Ui& ui, const SurfacePalette& p);
// Covers the whole workspace while files are dragged over a non-empty list.
void buildDropOverlay(App& app, ui::Ui& ui, const SurfacePalette& p);

// The floating capsule with the list's figures, clear and retry, and the start/stop button.
void buildFloatingBottomChrome(App& app, ui::Ui& ui, const WorkspaceFigures& figures,
                               const SurfacePalette& p);
// The 2-pixel bar along the bottom edge while a batch runs.
void buildBottomProgressBar(App& app, ui::Ui& ui, const SurfacePalette& p);

}  // namespace tavrin::app
