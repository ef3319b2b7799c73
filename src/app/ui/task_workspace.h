#pragma once
// The workspace page: the empty state, or the task table with the island over its bottom.

#include <vector>

#include "app/ui/theme.h"
#include "app/workspace_figures.h"
#include "model/task.h"
#include "toolkit/ui.h"

namespace tavrin::app {

struct App;

// Invites a drop or a pick; highlights itself while files are dragged over the window.
void buildEmptyState(App& app, ui::Ui& ui, const SurfacePalette& p);
// Column header, divider and the virtualised list; then the island, the progress bar while a
// batch runs, and the drop overlay while files are dragged over.
void buildTaskWorkspace(App& app, ui::Ui& ui, const SurfacePalette& p);
// Rows in the states a batch shows (waiting, working, done), of no real file: their paths are
// relative, every real task's absolute, so no key or thumbnail is shared with one.
std::vector<TaskRef> SampleTasks();
// Queues the column header and SampleTasks() for `runtime` to rehearse off screen after the first
// frame (runtime.h), built as the table builds its rows but with no thumbnails and no effect on the
// app, so that the first rows of a real add draw at the usual cost.
void RehearseTaskTable(App& app, ui::Runtime& runtime);
// Covers the whole workspace while files are dragged over a non-empty list.
void buildDropOverlay(App& app, ui::Ui& ui, const SurfacePalette& p);

// The floating capsule with the list's figures, clear and retry, and the start/stop button.
void buildFloatingBottomChrome(App& app, ui::Ui& ui, const WorkspaceFigures& figures,
                               const SurfacePalette& p);
// The 2-pixel bar along the bottom edge while a batch runs.
void buildBottomProgressBar(App& app, ui::Ui& ui, const SurfacePalette& p);

}  // namespace tavrin::app
