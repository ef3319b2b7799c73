// Acrylic menu panel, items and separator.
#include "app/ui/menu.h"

#include "app/ui/icons.h"

namespace tavrin::app {

using namespace ui;

namespace {

// Gives popup menus their translucent look and fills in their rows, leaving behaviour to the
// toolkit's PopupMenu. A row is first added to the menu, which hands back its element and state.
// Its colours are then worked out from that state, the palette and the entry, and the fill and
// contents are applied to the element. Nothing is stored here between frames.
struct ItemColors {
  Color label, icon, check, fill;
};

ItemColors itemColors(const MenuItem& item, const SurfacePalette& p,
                      const acrylicMenuItemSpec& entry) {
  // A highlighted row looks like a hovered one. Pressed is tested before lit below, since a row
  // under the pointer is usually both.
  bool pressed = item.el.pressed(), lit = item.el.hovered() || item.highlighted;
  ItemColors c{p.Text, p.TextMuted, p.Accent, kTransparent};
  // A disabled item is never lit nor pressed, and the toolkit fades it.
  if (pressed)
    c.fill = entry.Danger ? p.MenuDangerHover : p.MenuItemPressed;
  else if (lit)
    c.fill = entry.Danger ? p.MenuDangerHover : p.MenuItemHover;
  // Danger overrides all three colours, and the guards on the next two lines keep a selected or
  // lit danger row from losing them.
  if (entry.Danger) c.label = c.icon = c.check = p.Danger;
  if (entry.Selected && !entry.Danger) c.icon = p.Accent;
  if (lit && !entry.Danger && !entry.Selected) c.icon = p.Text;
  return c;
}

}  // namespace

void styleAcrylicMenuPanel(El popup, bool belowTrigger, float minWidth, const SurfacePalette& p) {
  Style& s = popup.style();
  s.minWidth = minWidth;
  s.padding = 4;
  s.radius = 8;
  s.border = {1, p.MenuBorder};
  s.shadows = {{.y = 8, .blur = 24, .color = p.MenuShadow}};
  s.glass = Glass{.tint = p.MenuTint};
  if (belowTrigger) s.margin.top = 4;
}

bool renderAcrylicMenuItem(Ui& ui, PopupMenu& menu, const SurfacePalette& p,
                           const acrylicMenuItemSpec& entry) {
  Style style{.width = Fill,
              .padding = {6, 10},
              .gap = 8,
              .align = Center,
              .radius = 5,
              .disabled = entry.Disabled,
              .cursor = Cursor::Pointer,
              .label = entry.Label};
  MenuItem item = entry.CheckSlot ? menu.RadioItem(std::move(style), entry.Selected)
                                  : menu.Item(std::move(style));
  ItemColors c = itemColors(item, p, entry);
  // The fill can only be set now, because it depends on the state of an element that menu.Item or
  // menu.RadioItem has just made.
  item.el.style().fill = c.fill;
  item.el.Add([&] {
    if (entry.CheckSlot) {
      // The slot is laid out even when nothing is checked, so the labels of a radio group stay in
      // line.
      Box(ui, {.width = 14, .height = 14, .shrink = false, .justify = Center, .align = Center},
          [&] {
            if (entry.Selected)
              Icon(ui, Icons().iconCheck, {.width = 12, .height = 12, .color = c.check});
          });
    } else if (entry.Icon) {
      Icon(ui, *entry.Icon, {.width = 13, .height = 13, .shrink = false, .color = c.icon});
    }
    Text(ui, entry.Label,
         {.grow = 1,
          .minWidth = 0,
          .color = c.label,
          .fontSize = 12.5,
          .weight = entry.Selected ? 500.0f : 400.0f,
          .ellipsis = true});
    if (!entry.Shortcut.empty())
      Text(ui, entry.Shortcut,
           {.shrink = false, .margin = {0, 0, 0, 12}, .color = p.TextTertiary, .fontSize = 11});
  });
  return item.chosen;
}

void acrylicMenuSeparator(Ui& ui, const SurfacePalette& p) {
  Box(ui, {.width = Fill, .height = 1, .shrink = false, .margin = {4, 8}, .fill = p.MenuSeparator});
}

}  // namespace tavrin::app
