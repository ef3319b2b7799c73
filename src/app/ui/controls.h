#pragma once
// The shared controls of every page. Each creates (or styles) one element of this frame and
// returns it, so that the caller can add a size, a tooltip, children or a click handler:
//   El stats = subtleIconButton(ui, "cmd-stats-btn", onStats, p);
//   stats.style().width = 36; stats.style().height = 32;
//   stats.Add([&] { Icon(ui, Icons().iconStats, {.width = 16, .height = 16}); });
//   if (stats.clicked()) ...
// Pressable controls take their element key: their fill follows their own hover and press.

#include <string>
#include <string_view>

#include "app/ui/theme.h"
#include "toolkit/ui.h"

namespace tavrin::app {

// A column: card fill and border, radius 10, padding 13, 16.
ui::El cardBox(ui::Ui& ui, const SurfacePalette& p);
// A flat square button for an icon; forceHover marks the button of the page shown.
ui::El subtleIconButton(ui::Ui& ui, std::string key, bool forceHover, const SurfacePalette& p);
ui::El secondaryActionButton(ui::Ui& ui, std::string key, const SurfacePalette& p);
ui::El primaryAccentButton(ui::Ui& ui, std::string key, const SurfacePalette& p);
// Text that titles a page, group or dialog; screen readers list it among the headings.
ui::El headingText(ui::Ui& ui, std::string text, ui::Style style);
ui::El pillBadge(ui::Ui& ui, std::string text, ui::Color textColor, ui::Color fill);
// A 36 x 36 rounded box for a settings row's icon.
ui::El settingsBadgeBox(ui::Ui& ui, const SurfacePalette& p);
void settingsIconBadge(ui::Ui& ui, const ui::SvgIcon& icon, const SurfacePalette& p);
// Turns a menu's trigger into the closed state of a dropdown list: the choice and a chevron.
// `name` is what a screen reader calls it (the setting), `text` the choice shown.
void styleComboDropdownTrigger(ui::El trigger, ui::Ui& ui, std::string_view name,
                               std::string_view text, bool danger, bool menuOpen,
                               const SurfacePalette& p);

}  // namespace tavrin::app
