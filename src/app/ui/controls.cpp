// Shared controls: cards, buttons, badges and the dropdown trigger.
#include "app/ui/controls.h"

#include "app/ui/icons.h"

namespace tavrin::app {

using namespace ui;

namespace {

// The three fills of one pressable control. fillFor picks among them anew in each frame, so no
// fill is remembered between frames.
struct StateFills {
  Color rest, hover, pressed;
};

// Pressed wins over hover, and hover over rest. forceHover replaces only the rest fill: a control
// held down still shows its pressed fill.
Color fillFor(const El& e, const StateFills& f, bool forceHover = false) {
  if (e.pressed()) return f.pressed;
  if (e.hovered() || forceHover) return f.hover;
  return f.rest;
}

// The secondary and accent buttons differ only in padding, border and colours.
El actionButton(Ui& ui, std::string key, Edges padding, Border border, Color text,
                const StateFills& fills) {
  El b = Pressable(ui, {.key = std::move(key),
                        .padding = padding,
                        .gap = 6,
                        .justify = Center,
                        .align = Center,
                        .color = text,
                        .border = border,
                        .radius = 5});
  // Set after creation, because the choice asks the element itself whether it is hovered or
  // pressed.
  b.style().fill = fillFor(b, fills);
  return b;
}

}  // namespace

El cardBox(Ui& ui, const SurfacePalette& p) {
  return Column(ui,
                {.padding = {13, 16}, .fill = p.CardBg, .border = {1, p.CardBorder}, .radius = 10});
}

El subtleIconButton(Ui& ui, std::string key, bool forceHover, const SurfacePalette& p) {
  // The key is copied here, not moved: Animate needs it again below.
  El b =
      Pressable(ui, {.key = key, .justify = Center, .align = Center, .color = p.Text, .radius = 5});
  b.style().fill = fillFor(b, {kTransparent, p.SubtleHover, p.SubtlePressed}, forceHover);
  // Eases to 0.96 while the button is held and back to 1 after release, over 120 ms.
  float scale = ui.Animate(key, b.pressed() ? 0.96f : 1.0f, 120);
  // Within a thousandth of full size the scale is left unset, so a button at rest carries no
  // scale.
  if (scale < 0.999f) b.style().scale = scale;
  return b;
}

El secondaryActionButton(Ui& ui, std::string key, const SurfacePalette& p) {
  return actionButton(ui, std::move(key), {6, 14}, {1, p.ButtonBorder}, p.Text,
                      {p.ButtonBg, p.ButtonHover, p.ButtonPressed});
}

El primaryAccentButton(Ui& ui, std::string key, const SurfacePalette& p) {
  return actionButton(ui, std::move(key), {6, 16}, {}, p.AccentText,
                      {p.Accent, p.AccentHover, p.AccentPressed});
}

El headingText(Ui& ui, std::string text, Style style) {
  El heading = Text(ui, std::move(text), std::move(style));
  // The role can only be set where the element has semantics; otherwise the heading is plain text.
  if (Semantics* s = heading.semantic()) s->role = Role::Heading;
  return heading;
}

El pillBadge(Ui& ui, std::string text, Color textColor, Color fill) {
  return Row(ui, {.padding = {2, 6}, .align = Center, .fill = fill, .radius = 4}, [&] {
    Text(ui, std::move(text), {.color = textColor, .fontSize = 10.5, .weight = 600});
  });
}

El settingsBadgeBox(Ui& ui, const SurfacePalette& p) {
  return Box(ui, {.width = 36,
                  .height = 36,
                  .shrink = false,
                  .justify = Center,
                  .align = Center,
                  .fill = p.ControlFill,
                  .border = {1, p.CardBorder},
                  .radius = 8});
}

void settingsIconBadge(Ui& ui, const SvgIcon& icon, const SurfacePalette& p) {
  settingsBadgeBox(ui, p).Add(
      [&] { Icon(ui, icon, {.width = 16, .height = 16, .color = p.Accent}); });
}

void styleComboDropdownTrigger(El trigger, Ui& ui, std::string_view name, std::string_view text,
                               bool danger, bool menuOpen, const SurfacePalette& p) {
  // Works on the caller's existing element: the fields assigned here replace what it had, and its
  // other style fields stay as they were.
  Style& s = trigger.style();
  s.width = 172;
  s.height = 32;
  s.padding = {0, 10, 0, 12};
  s.gap = 10;
  s.justify = Spread;
  s.align = Center;
  s.radius = 5;
  s.border = {1, p.ButtonBorder};
  s.cursor = Cursor::Pointer;
  s.label = std::string(name);
  // Read as "Interface Language, combo box, English".
  if (Semantics* sem = trigger.semantic()) sem->role = Role::ComboBox, sem->description = text;
  // An open menu counts as hover, so the trigger stays lit while the pointer is down in the menu.
  s.fill = fillFor(trigger, {p.ButtonBg, p.ButtonHover, p.ButtonPressed}, menuOpen);
  trigger.Add([&] {
    // Only the text gives way when space is short. Of the 172 width, 22 go to padding, 10 to the
    // gap and 11 to the chevron, which leaves 129 for the text, less the border; a longer choice
    // ends in an ellipsis.
    Text(ui, std::string(text),
         {.minWidth = 0, .color = danger ? p.Danger : p.Text, .fontSize = 12.5, .ellipsis = true});
    Icon(ui, Icons().iconChevronDown,
         {.width = 11, .height = 11, .shrink = false, .color = p.TextMuted});
  });
}

}  // namespace tavrin::app
