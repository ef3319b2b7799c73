#pragma once
// The frame of the window, rebuilt on every frame from the controller:
//   Runtime rt([&](ui::Ui& ui) { View(*app, ui); });
// Title bar, command bar, the content box with its three page layers (workspace, statistics,
// settings, cross-faded), the toast, and the permanent-deletion confirmation above all.

#include <functional>
#include <string_view>

#include "app/app.h"
#include "app/ui/theme.h"
#include "toolkit/ui.h"

namespace tavrin::app {

using PageBuilder = std::function<void(App&, ui::Ui&, const SurfacePalette&)>;

void View(App& app, ui::Ui& ui);

// One animated sub-page layer ("stats" or "settings"): built while it shows at all, taking the
// pointer only while it is the current page.
void renderSubViewLayer(App& app, ui::Ui& ui, ViewPage page, std::string_view name,
                        const PageBuilder& builder, const SurfacePalette& p);
// The window's keyboard shortcuts; none while a dialog is open.
void handleShortcuts(App& app, ui::Ui& ui);
// Files dropped on the window in this frame join the lists, with a mode suggestion.
void handleRootFileDrop(App& app, ui::Ui& ui);

}  // namespace tavrin::app
