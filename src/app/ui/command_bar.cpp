// Command bar and the add menu.
#include "app/ui/command_bar.h"

#include "app/app.h"
#include "app/ui/controls.h"
#include "app/ui/icons.h"
#include "app/ui/menu.h"
#include "app/ui/mode_switcher.h"
#include "app/ui/toast.h"

namespace tavrin::app {

using namespace ui;

namespace {

// The trigger and its popup are built in one pass, and an item returns true when it is picked, so
// its action is called right where the item is drawn.
void addButton(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  // The open state belongs to app.addMenuOpen, which closeMenus() clears too when the page or the
  // mode changes.
  PopupMenu menu(ui, "cmd-add-btn", app.addMenuOpen);
  El trigger = menu.Trigger(
      {.height = 32,
       .padding = {0, 12},
       .gap = 6,
       .justify = Center,
       .align = Center,
       .border = {1, p.ButtonBorder},
       .radius = 5,
       .disabled = app.isProcessing,
       .label = tr.T("Toolbar_Add"),
       .tooltip = tr.T(app.isProcessing ? "Toolbar_AddBusyTooltip" : "Toolbar_AddTooltip")});
  if (menu.Opened()) {  // one menu at a time
    app.contextMenuTaskID.clear();
    app.langMenuOpen = app.deleteMenuOpen = false;
  }
  // Pressed wins over open or hovered, and the button stays highlighted while its menu is open
  // even if the pointer has left it.
  trigger.style().fill = trigger.pressed()                    ? p.ButtonPressed
                         : menu.IsOpen() || trigger.hovered() ? p.ButtonHover
                                                              : p.ButtonBg;
  trigger.Add([&] {
    Icon(ui, Icons().iconPlus, {.width = 13, .height = 13, .color = p.Text});
    Text(ui, tr.T("Toolbar_Add"), {.color = p.Text, .fontSize = 13});
  });
  menu.Popup([&](El popup) {
    styleAcrylicMenuPanel(popup, true, 196, p);
    // What can be picked depends on the mode: PickFiles() filters for jxl in restore mode and for
    // JPEG and PNG otherwise.
    if (renderAcrylicMenuItem(ui, menu, p,
                              {.Icon = &Icons().iconPhoto,
                               .Label = tr.T("Toolbar_SelectPhotos"),
                               .Shortcut = "Ctrl+O"}))
      app.PickFiles();
    if (renderAcrylicMenuItem(ui, menu, p,
                              {.Icon = &Icons().iconFolder,
                               .Label = tr.T("Toolbar_SelectFolder"),
                               .Shortcut = "Ctrl+Shift+O"}))
      app.PickFolder();
    // The whole restore list checked at once: nothing is added, nothing written.
    if (app.mode == ModeRestore && !app.restoreTasks.empty()) {
      // CheckResults() returns at once while a batch runs, so a menu still open at that moment
      // cannot start a second one.
      acrylicMenuSeparator(ui, p);
      if (renderAcrylicMenuItem(ui, menu, p,
                                {.Icon = &Icons().iconCheck, .Label = tr.T("Toolbar_CheckList")}))
        app.CheckResults(app.restoreTasks);
    }
  });
}

// A page button: highlighted while its page is shown; a second click returns to the workspace.
void pageButton(App& app, Ui& ui, const char* key, ViewPage page, const SvgIcon& icon,
                const char* tooltipKey, const SurfacePalette& p) {
  El b = subtleIconButton(ui, key, app.currentView == page, p);
  Style& s = b.style();
  s.width = 36;
  s.height = 32;
  s.label = s.tooltip = app.tr->T(tooltipKey);
  // semantic() can return null, hence the test. Where it exists, the button is described as a
  // toggle whose checked state matches the highlight.
  if (Semantics* sem = b.semantic())
    sem->role = Role::ToggleButton, sem->checked = app.currentView == page;
  b.Add([&] { Icon(ui, icon, {.width = 16, .height = 16, .color = p.Text}); });
  if (b.clicked()) app.toggleView(page);
}

}  // namespace

void buildCommandBar(App& app, Ui& ui, const SurfacePalette& p) {
  bool onWorkspace = app.currentView == ViewWorkspace;
  // Runs from 1 on the workspace to 0 on other pages and drives both fade and slide: at 0.5 the
  // controls are half transparent and shifted 8 to the left.
  float t = ui.Animate("cmd-nav-t", onWorkspace ? 1 : 0, 200);
  Row(ui,
      {.key = "command-bar",
       .width = Fill,
       .height = 46,
       .padding = {2, 16, 8, 16},
       .justify = Spread,
       .align = Center,
       .fill = p.ChromeTint},
      [&] {
        // This slot stays in the row even when its controls are gone, at least 32 wide and 32
        // high, so the left side does not collapse.
        Box(ui, {.height = 32, .minWidth = 32, .align = Center}, [&] {
          // Once the fade is all but over, the add button and the mode switcher are not built at
          // all; they come back as soon as t rises again.
          if (t <= 0.005f) return;
          // Leaving the workspace, the controls stop taking the pointer at once.
          Row(ui,
              {.key = "cmd-nav",
               .gap = 8,
               .align = Center,
               .opacity = t,
               .dx = -16 * (1 - t),
               .passThrough = !onWorkspace},
              [&] {
                addButton(app, ui, p);
                buildModeSwitcher(app, ui, p);
              });
        });
        buildToastBanner(app, ui, p);
        Row(ui, {.gap = 4, .justify = End, .align = Center}, [&] {
          Box(ui, {.width = 1, .height = 16, .margin = {0, 6}, .fill = p.DividerStrong});
          pageButton(app, ui, "cmd-stats-btn", ViewStats, Icons().iconStats, "Toolbar_StatsTooltip",
                     p);
          pageButton(app, ui, "cmd-settings-btn", ViewSettings, Icons().iconSettings,
                     "Toolbar_SettingsTooltip", p);
        });
      });
}

}  // namespace tavrin::app
