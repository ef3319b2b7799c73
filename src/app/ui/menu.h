#pragma once
// Looks of the translucent popup menus; the toolkit's PopupMenu and ContextMenu do the rest.
//   PopupMenu menu(ui, "cmd-add-btn", app.addMenuOpen);
//   ...
//   menu.Popup([&](El popup) {
//     styleAcrylicMenuPanel(popup, true, 196, p);
//     if (renderAcrylicMenuItem(ui, menu, p, {.Icon = &Icons().iconPhoto,
//                                             .Label = tr.T("Toolbar_SelectPhotos"),
//                                             .Shortcut = "Ctrl+O"}))
//       app.PickFiles();
//   });

#include <string>

#include "app/ui/theme.h"
#include "toolkit/menu.h"

namespace tavrin::app {

struct acrylicMenuItemSpec {
  const ui::SvgIcon* Icon = nullptr;  // leading icon, or none
  std::string Label{};
  std::string Shortcut{};  // hint at the right end; empty for none
  bool Selected = false;   // the current choice
  bool CheckSlot = false;  // a check-mark slot instead of an icon (radio-style items)
  bool Danger = false;
  bool Disabled = false;
};

// Styles the popup of a menu; belowTrigger leaves a gap of 4 under a dropdown's trigger.
void styleAcrylicMenuPanel(ui::El popup, bool belowTrigger, float minWidth,
                           const SurfacePalette& p);
// Adds the next item of the menu (a radio item when it has a check slot); true when it was
// chosen in this frame, never when disabled.
bool renderAcrylicMenuItem(ui::Ui& ui, ui::PopupMenu& menu, const SurfacePalette& p,
                           const acrylicMenuItemSpec& entry);
void acrylicMenuSeparator(ui::Ui& ui, const SurfacePalette& p);

}  // namespace tavrin::app
