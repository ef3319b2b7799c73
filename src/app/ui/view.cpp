// View routing: places, stacking and the page cross-fades.
#include "app/ui/view.h"

#include <string>

#include "app/ui/command_bar.h"
#include "app/ui/dialog.h"
#include "app/ui/help_dialogs.h"
#include "app/ui/settings_view.h"
#include "app/ui/stats_view.h"
#include "app/ui/title_bar.h"
#include "app/ui/workspace_view.h"

namespace tavrin::app {

using namespace ui;

namespace {

// Below this opacity a layer is not built at all.
constexpr float kLayerVisible = 0.005f;

// Both animations are advanced before the early return, so a hidden layer still notices that it
// has become current and can fade back in. While it fades out it is still drawn, but lets the
// pointer through.
void workspaceLayer(App& app, Ui& ui, const SurfacePalette& p) {
  bool current = app.currentView == ViewWorkspace;
  double ms = current ? 220 : 160;
  float opacity = ui.Animate("view-ws-op", current ? 1 : 0, ms);
  float dy = ui.Animate("view-ws-y", current ? 0 : -8, ms);  // moves up when leaving
  if (opacity <= kLayerVisible) return;
  Box(ui,
      {.key = "layer-workspace",
       .width = Fill,
       .height = Fill,
       .opacity = opacity,
       .dy = dy,
       .passThrough = !current},
      [&] { buildWorkspaceView(app, ui, p); });
}

// One chain, so at most one command runs per frame. It is reached only through handleShortcuts,
// with no dialog open and the workspace current, so Delete or Ctrl+A on a sub-page cannot touch
// the list behind it.
void workspaceShortcuts(App& app, Ui& ui) {
  if (ui.Shortcut(Ctrl | Shift, Key::O)) {
    app.PickFolder();
  } else if (ui.Shortcut(Ctrl, Key::O)) {
    app.PickFiles();
  } else if (ui.Shortcut(Ctrl, Key::Enter)) {
    // The state is tested inside the branch: with a batch running or nothing pending, Ctrl+Enter
    // does nothing and no later shortcut is tried.
    if (!app.isProcessing && app.hasPendingTasks()) app.StartBatch();
  } else if (ui.Shortcut(Ctrl, Key::Period)) {
    if (app.isProcessing) app.StopBatch();
  } else if (ui.Shortcut(Ctrl, Key::K)) {
    app.ClearTasks();
  } else if (ui.Shortcut(Ctrl, Key::Z)) {
    app.UndoRemoval();
  } else if (ui.Shortcut(Ctrl, Key::A)) {
    app.selectAll();
  } else if (ui.Shortcut(NoMods, Key::Delete) || ui.Shortcut(NoMods, Key::Backspace)) {
    app.RemoveSelected();
  }
}

}  // namespace

// Builds a whole frame in a fixed order: colours, input, page, dialogs. The palette is computed
// once and passed down, so everything in the frame agrees on the theme.
void View(App& app, Ui& ui) {
  SurfacePalette p = palette(ui);
  // The window tint is painted once, by the root when opaque and by the main column when vibrant.
  // Painting a translucent tint in both places would lay it over itself and make it denser.
  ui.Root().style().fill = p.Vibrant ? kTransparent : p.WindowTint;
  // Before anything is built, so that their effect shows in this frame.
  handleShortcuts(app, ui);
  handleRootFileDrop(app, ui);
  Column(ui,
         {.key = "main-column",
          .width = Fill,
          .height = Fill,
          .fill = p.Vibrant ? p.WindowTint : kTransparent},
         [&] {
           buildTitleBar(app, ui, p);
           buildCommandBar(app, ui, p);
           Box(ui, {.key = "content", .width = Fill, .grow = 1, .minHeight = 0, .clip = true}, [&] {
             // The workspace comes first and the sub-pages are placed absolutely over it, so they
             // can overlap during a cross-fade without pushing each other about.
             workspaceLayer(app, ui, p);
             renderSubViewLayer(app, ui, ViewStats, "stats", buildStatsView, p);
             renderSubViewLayer(app, ui, ViewSettings, "settings", buildSettingsView, p);
           });
         });
  // Built after the main column so that the dialogs lie over the title bar and pages.
  buildDeleteConfirmModal(app, ui, p);
  buildQuitConfirmModal(app, ui, p);
  buildAboutDialog(app, ui, p);
  buildShortcutsDialog(app, ui, p);
}

void renderSubViewLayer(App& app, Ui& ui, ViewPage page, std::string_view name,
                        const PageBuilder& builder, const SurfacePalette& p) {
  bool current = app.currentView == page;
  // Straight from one sub-page to the other: a quicker, shorter cross-fade.
  bool direct = app.prevView != ViewWorkspace && app.currentView != ViewWorkspace;
  float hiddenY = direct ? 8 : 12;
  double opacityMs = direct ? 180 : current ? 200 : 160;
  double offsetMs = direct ? 180 : 240;
  // The name keeps the animation and element keys of the two sub-pages apart, since both are built
  // during a cross-fade: "stats" gives "view-stats-op" and "layer-stats".
  std::string prefix = "view-" + std::string(name);
  float opacity = ui.Animate(prefix + "-op", current ? 1 : 0, opacityMs);
  float dy = ui.Animate(prefix + "-y", current ? 0 : hiddenY, offsetMs);
  if (opacity <= kLayerVisible) return;
  std::string key = "layer-" + std::string(name);
  Box(ui,
      {.key = key,
       .width = Fill,
       .height = Fill,
       .fill = p.SubViewBg,
       .opacity = opacity,
       .absolute = true,
       .top = 0.0f,
       .left = 0.0f,
       .passThrough = !current},
      [&] {
        // Only the body slides. The layer with the background stays put, so no strip of the page
        // below shows at the edge.
        Box(ui, {.key = key + "-body", .width = Fill, .height = Fill, .dy = dy},
            [&] { builder(app, ui, p); });
      });
}

// Window-wide shortcuts are tried first, then those of the current page. The early return keeps
// keys pressed in a dialog from acting on the page under it.
void handleShortcuts(App& app, Ui& ui) {
  if (app.showDeleteConfirmModal || app.showQuitConfirmModal || app.showAbout || app.showShortcuts)
    return;
  if (ui.Shortcut(Ctrl, Key::Q)) {
    app.RequestQuit();
  } else if (ui.Shortcut(NoMods, Key::F1) || ui.Shortcut(Ctrl | Shift, Key::Slash) ||
             ui.Shortcut(Ctrl, Key::Slash)) {
    app.closeMenus();
    app.showShortcuts = true;
  } else if (ui.Shortcut(Ctrl, Key::I)) {
    app.toggleView(ViewStats);
  } else if (ui.Shortcut(Ctrl, Key::Comma)) {
    app.toggleView(ViewSettings);
  } else if (app.currentView != ViewWorkspace) {
    if (ui.Shortcut(NoMods, Key::Escape) || ui.Shortcut(Alt, Key::Left) ||
        ui.Shortcut(NoMods, Key::Back))
      app.setView(ViewWorkspace);
  } else {
    workspaceShortcuts(app, ui);
  }
}

void handleRootFileDrop(App& app, Ui& ui) {
  // Runs on every frame, so the test limits the call to frames that really bring files.
  if (!ui.DroppedFiles().empty()) app.addPathsInternal(ui.DroppedFiles(), true);
}

}  // namespace tavrin::app
