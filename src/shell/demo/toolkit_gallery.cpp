// toolkit-gallery: every widget of the toolkit in one window, light or dark: a title bar that
// drags the window, dropdown and icon menus, a 10,000-row list with selection and context
// menus, step sliders, tooltips and a confirmation in a modal layer.
//   toolkit-gallery [--dark]     the moon button or Ctrl+D switches the theme, Ctrl+Q quits
#include <gtk/gtk.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "shell/gtk_host.h"
#include "toolkit/drag_region.h"
#include "toolkit/list.h"
#include "toolkit/menu.h"
#include "toolkit/modal.h"
#include "toolkit/slider.h"
#include "toolkit/ui.h"

namespace {

using namespace tavrin::ui;

// Builds an outline icon on a 24 by 24 grid. The stroke is currentColor, so one parsed icon can be
// drawn in several tints. Markup that fails to parse gives an empty icon.
SvgIcon stroked(const char* body) {
  std::string svg =
      std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" )") +
      R"(stroke="currentColor" stroke-width="1.65" stroke-linecap="round" )" +
      R"(stroke-linejoin="round">)" + body + "</svg>";
  auto icon = SvgIcon::Parse(svg);
  return icon.ok() ? *icon : SvgIcon{};
}

// Menu entries keep pointers to these members, so the icons must stay in place while a frame is
// built. They are parsed once, with the Gallery that owns them.
struct Icons {
  SvgIcon check = stroked(R"(<path d="M20 6 9 17l-5-5"/>)");
  SvgIcon chevron = stroked(R"(<path d="m6 9 6 6 6-6"/>)");
  SvgIcon plus = stroked(R"(<path d="M5 12h14"/><path d="M12 5v14"/>)");
  SvgIcon photo = stroked(
      R"(<rect x="3" y="4" width="18" height="16" rx="2.2"/><circle cx="15.5" cy="9" r="1.4"/><path d="m4 17 4.8-5.2a1.4 1.4 0 0 1 2.05 0L14.2 15l2.2-2.2a1.3 1.3 0 0 1 1.85 0L20.5 15.5"/>)");
  SvgIcon folder = stroked(
      R"(<path d="M3 7a2 2 0 0 1 2-2h4.2a2 2 0 0 1 1.4.58L12 7h7a2 2 0 0 1 2 2v8.5a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2Z"/><path d="M3 10h18"/>)");
  SvgIcon trash = stroked(
      R"(<path d="M4 6.5h16"/><path d="M18.5 6.5v12.2a2 2 0 0 1-2 2h-9a2 2 0 0 1-2-2V6.5"/><path d="M9 6.5V4.8a1.3 1.3 0 0 1 1.3-1.3h3.4a1.3 1.3 0 0 1 1.3 1.3v1.7"/><path d="M10 10.5v6"/><path d="M14 10.5v6"/>)");
  SvgIcon copy = stroked(
      R"(<rect x="9" y="9" width="13" height="13" rx="2"/><path d="M5 15H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h9a2 2 0 0 1 2 2v1"/>)");
  SvgIcon alert =
      stroked(R"(<circle cx="12" cy="12" r="9.5"/><path d="M12 8v4.5"/><path d="M12 16h.01"/>)");
  SvgIcon moon = stroked(R"(<path d="M20 14.5A8.5 8.5 0 1 1 9.5 4a7 7 0 0 0 10.5 10.5Z"/>)");
  SvgIcon close = stroked(R"(<path d="M6 6l12 12"/><path d="M18 6 6 18"/>)");
};

// The fields are filled by position in paletteFor, so their order here is part of that function's
// meaning.
struct Palette {
  Color window, card, cardBorder, text, muted, tertiary, accent, accentText, accentSoft, button,
      buttonHover, buttonPressed, buttonBorder, menuTint, menuBorder, menuHover, menuPressed,
      menuSeparator, danger, dangerHover, dialog, dialogFooter, scrim;
};

// Both lists must give one value per field of Palette in the declared order; swapping two would
// still compile, as each is a Color. Eight-digit values end in alpha: the scrim is black at 8C,
// about 55 percent, in the dark set and at 4D, about 30 percent, in the light one.
Palette paletteFor(bool dark) {
  if (dark)
    return {Hex("#202020"),   Hex("#2B2B2B"),   Hex("#FFFFFF14"), Hex("#FFFFFF"),
            Hex("#FFFFFFB8"), Hex("#FFFFFF7A"), Hex("#60CDFF"),   Hex("#000000"),
            Hex("#60CDFF26"), Hex("#FFFFFF0F"), Hex("#FFFFFF17"), Hex("#FFFFFF0A"),
            Hex("#FFFFFF17"), Hex("#2C2C2CE6"), Hex("#FFFFFF1A"), Hex("#FFFFFF14"),
            Hex("#FFFFFF0D"), Hex("#FFFFFF14"), Hex("#FF6B6B"),   Hex("#FF6B6B26"),
            Hex("#2B2B2B"),   Hex("#202020"),   Hex("#0000008C")};
  return {Hex("#F3F3F3"),   Hex("#FFFFFF"),   Hex("#0000000F"), Hex("#1A1A1A"),   Hex("#5E5E5E"),
          Hex("#8A8A8A"),   Hex("#0067C0"),   Hex("#FFFFFF"),   Hex("#0067C01A"), Hex("#FFFFFFD6"),
          Hex("#F9F9F9"),   Hex("#F3F3F3"),   Hex("#0000001A"), Hex("#FCFCFCE6"), Hex("#0000001A"),
          Hex("#0000000A"), Hex("#00000006"), Hex("#0000000F"), Hex("#C42B1C"),   Hex("#C42B1C14"),
          Hex("#FFFFFF"),   Hex("#F3F3F3"),   Hex("#0000004D")};
}

// Describes one menu row. The icon is borrowed, not owned. With checkSlot set, the space for a
// check mark takes the icon's place and the icon isn't drawn.
struct ItemSpec {
  const SvgIcon* icon = nullptr;
  std::string label{}, shortcut{};
  bool selected = false, checkSlot = false, danger = false, disabled = false;
};

constexpr int kRows = 10000;

// Keeps everything that has to survive from one frame to the next: the open flags, the choices,
// the slider values, and the list's scroll and selection state. The methods rebuild the elements
// from it each frame and write clicks back into it.
struct Gallery {
  Icons icons;
  GtkWidget* window = nullptr;
  bool dark = false;
  // Two dropdowns and the dialog have a flag each. The dropdowns close one another by clearing the
  // other's flag when they open.
  bool languageOpen = false, addOpen = false, confirmOpen = false;
  // contextRow holds the key of the row whose context menu is open, or is empty. One string is
  // enough for the whole list, since one such menu is open at a time.
  std::string language = "en-US", contextRow, lastAction = "Nothing chosen yet";
  double workers = 4, effort = 7;
  ListState listState;
  Selection selection;

  void quit() {  // not from inside a frame: the drawing area is painting
    // The callback runs once from the main loop, after the current frame. Destroying the window
    // there also ends gtk_main, through the signal connected in main.
    g_idle_add(
        [](gpointer w) {
          gtk_widget_destroy(GTK_WIDGET(w));
          return G_SOURCE_REMOVE;
        },
        window);
  }

  // Returns the element so that callers can add a label, change the style and test for a click. An
  // empty tooltip is the default.
  El button(Ui& ui, const Palette& p, const std::string& key, bool primary,
            std::string tooltip = {}) {
    El b = Pressable(ui, {.key = key,
                          .height = 32,
                          .padding = {0, 14},
                          .gap = 6,
                          .justify = Center,
                          .align = Center,
                          .radius = 5,
                          .tooltip = std::move(tooltip)});
    Style& s = b.style();
    // The primary look fades the accent a little on hover and more on press, and has no border.
    // The neutral look uses palette colours made for each state and needs the border to stand out
    // from the card.
    if (primary) {
      s.fill = b.pressed()   ? p.accent.WithAlpha(0.8f)
               : b.hovered() ? p.accent.WithAlpha(0.9f)
                             : p.accent;
      s.color = p.accentText;
    } else {
      s.fill = b.pressed() ? p.buttonPressed : b.hovered() ? p.buttonHover : p.button;
      s.border = {1, p.buttonBorder};
      s.color = p.text;
    }
    return b;
  }

  // Gives the popups of the dropdowns and of the list rows one common look. It writes into the
  // style of an element that exists already, so it is called first inside Popup, before the
  // entries.
  void stylePanel(El popup, const Palette& p, bool belowTrigger, float minWidth) {
    Style& s = popup.style();
    s.minWidth = minWidth;
    s.padding = 4;
    s.radius = 8;
    s.border = {1, p.menuBorder};
    s.shadows = {{0, 8, 24, 0, Hex("#00000038")}};
    s.glass = Glass{p.menuTint};
    // Leaves a gap of 4 between a dropdown's button and its panel. A context menu has no button to
    // keep clear of and gets no margin.
    if (belowTrigger) s.margin = {4, 0, 0, 0};
  }

  // Builds one entry and returns true in the frame in which it is chosen, so callers act on it
  // right where they declare it. Every entry of the gallery's menus goes through here.
  bool menuItem(Ui& ui, PopupMenu& menu, const Palette& p, const ItemSpec& entry) {
    Style style{.width = Fill,
                .padding = {6, 10},
                .gap = 8,
                .align = Center,
                .radius = 5,
                .disabled = entry.disabled,
                .label = entry.label};
    // An entry with a check slot is made as a radio item and is told whether it is selected; the
    // rest are plain items.
    MenuItem item = entry.checkSlot ? menu.RadioItem(std::move(style), entry.selected)
                                    : menu.Item(std::move(style));
    // The menu's own highlight counts as well as a press. A disabled entry is kept dark here,
    // whatever the menu reports.
    bool lit = !entry.disabled && (item.el.pressed() || item.highlighted);
    // The first match wins: unlit, then danger, then pressed, then plain highlight. A danger entry
    // therefore looks the same highlighted and pressed.
    item.el.style().fill = !lit                ? kTransparent
                           : entry.danger      ? p.dangerHover
                           : item.el.pressed() ? p.menuPressed
                                               : p.menuHover;
    Color label = entry.danger ? p.danger : p.text;
    Color icon = entry.danger ? p.danger : entry.selected ? p.accent : p.muted;
    // Comes last so that being disabled overrides the danger and selected colours set above.
    if (entry.disabled) label = icon = p.tertiary;
    item.el.Add([&] {
      if (entry.checkSlot) {
        // The slot is drawn for unselected entries too, just without the mark, so that the labels
        // of a radio group line up.
        Box(ui, {.width = 14, .height = 14, .shrink = false, .justify = Center, .align = Center},
            [&] {
              if (entry.selected) Icon(ui, icons.check, {.width = 12, .height = 12, .color = icon});
            });
      } else if (entry.icon) {
        Icon(ui, *entry.icon, {.width = 13, .height = 13, .shrink = false, .color = icon});
      }
      Text(ui, entry.label,
           {.grow = 1,
            .minWidth = 0,
            .color = label,
            .fontSize = 12.5f,
            .weight = entry.selected ? 500.0f : 400.0f});
      if (!entry.shortcut.empty())
        Text(ui, entry.shortcut,
             {.shrink = false, .margin = {0, 0, 0, 12}, .color = p.tertiary, .fontSize = 11});
    });
    return item.chosen;
  }

  // Only the square's size varies; the icon stays at 14, so it must be given a size larger than
  // that. The list uses 28 and the dialog 26.
  void iconBadge(Ui& ui, const SvgIcon& icon, float size, float radius, Color fill, Color tint) {
    Box(ui,
        {.width = size,
         .height = size,
         .shrink = false,
         .justify = Center,
         .align = Center,
         .fill = fill,
         .radius = radius},
        [&] { Icon(ui, icon, {.width = 14, .height = 14, .color = tint}); });
  }

  void separator(Ui& ui, const Palette& p) {
    Box(ui,
        {.width = Fill, .height = 1, .shrink = false, .margin = {4, 8}, .fill = p.menuSeparator});
  }

  // The window has no decorations of its own, so this strip is what the user drags to move it. The
  // title grows to fill the free width and thereby pushes the buttons to the right end.
  void titleBar(Ui& ui, const Palette& p) {
    DragRegion(
        ui,
        {.key = "gallery-title",
         .width = Fill,
         .height = 40,
         .padding = {0, 6, 0, 16},
         .gap = 10,
         .align = Center},
        [&] {
          Icon(ui, icons.photo, {.width = 16, .height = 16, .color = p.accent});
          Text(ui, "Toolkit gallery · 组件库", {.grow = 1, .fontSize = 12.5f, .weight = 500});
          // Runs false first, then true, which puts the theme button to the left of the close
          // button.
          for (bool isClose : {false, true}) {
            El b = Pressable(ui, {.key = isClose ? "gallery-close" : "gallery-theme",
                                  .width = 40,
                                  .height = 32,
                                  .justify = Center,
                                  .align = Center,
                                  .radius = 5,
                                  .tooltip = isClose ? "Close (Ctrl+Q)" : "Switch theme (Ctrl+D)"});
            b.style().fill = b.hovered() ? p.buttonHover : kTransparent;
            b.Add(
                [&] { Icon(ui, isClose ? icons.close : icons.moon, {.width = 14, .height = 14}); });
            // Both arms of the conditional need the same type. Since quit returns nothing, the
            // assignment is cast to void.
            if (b.clicked()) isClose ? quit() : void(dark = !dark);
          }
        });
  }

  void section(Ui& ui, const Palette& p, const char* title) {
    Text(ui, title, {.margin = {6, 0, 0, 0}, .color = p.muted, .fontSize = 11, .weight = 600});
  }

  // The trigger is built first and the popup after it, both through one PopupMenu tied to
  // languageOpen. The selected entry and the text on the button come from the same language
  // string.
  void languageDropdown(Ui& ui, const Palette& p) {
    PopupMenu menu(ui, "gallery-lang-combo", languageOpen);
    El trigger = menu.Trigger({.width = 172,
                               .height = 32,
                               .padding = {0, 10, 0, 12},
                               .gap = 10,
                               .justify = Spread,
                               .align = Center,
                               .border = {1, p.buttonBorder},
                               .radius = 5});
    // Clears the other dropdown's flag in the frame this one opens, so two panels don't overlap.
    if (menu.Opened()) addOpen = false;
    // The button keeps its hover colour while its menu is open, even when the pointer has moved on
    // to the panel.
    trigger.style().fill = trigger.pressed()                   ? p.buttonPressed
                           : languageOpen || trigger.hovered() ? p.buttonHover
                                                               : p.button;
    // Anything other than "zh-CN" counts as English, here and in the second entry's test below, so
    // exactly one entry is marked at any time.
    std::string shown = language == "zh-CN" ? "简体中文" : "English";
    trigger.Add([&] {
      Text(ui, shown, {.color = p.text, .fontSize = 12.5f});
      Icon(ui, icons.chevron, {.width = 11, .height = 11, .color = p.muted});
    });
    menu.Popup([&](El popup) {
      stylePanel(popup, p, true, 172);
      // The button's text was taken before the popup was built, so a new choice appears on it in
      // the next frame.
      if (menuItem(ui, menu, p,
                   {.label = "简体中文", .selected = language == "zh-CN", .checkSlot = true}))
        language = "zh-CN";
      if (menuItem(ui, menu, p,
                   {.label = "English", .selected = language != "zh-CN", .checkSlot = true}))
        language = "en-US";
    });
  }

  // Works like the language dropdown, but its entries are actions: choosing one just records its
  // name in lastAction, which the foot of the controls column shows.
  void addMenu(Ui& ui, const Palette& p) {
    PopupMenu menu(ui, "gallery-add-menu", addOpen);
    // No width is given, so the button is as wide as its icon, label and padding need.
    El trigger = menu.Trigger({.height = 32,
                               .padding = {0, 12},
                               .gap = 6,
                               .align = Center,
                               .border = {1, p.buttonBorder},
                               .radius = 5});
    if (menu.Opened()) languageOpen = false;
    trigger.style().fill = trigger.pressed()              ? p.buttonPressed
                           : addOpen || trigger.hovered() ? p.buttonHover
                                                          : p.button;
    trigger.Add([&] {
      Icon(ui, icons.plus, {.width = 13, .height = 13, .color = p.text});
      Text(ui, "Add", {.color = p.text, .fontSize = 13});
    });
    menu.Popup([&](El popup) {
      stylePanel(popup, p, true, 196);
      if (menuItem(ui, menu, p,
                   {.icon = &icons.photo, .label = "Select photos...", .shortcut = "Ctrl+O"}))
        lastAction = "Select photos";
      if (menuItem(
              ui, menu, p,
              {.icon = &icons.folder, .label = "Select folder...", .shortcut = "Ctrl+Shift+O"}))
        lastAction = "Select folder";
      separator(ui, p);
      // The result is ignored on purpose: the entry is disabled and has no action to run.
      menuItem(ui, menu, p,
               {.icon = &icons.copy, .label = "Paste (nothing copied)", .disabled = true});
      if (menuItem(ui, menu, p, {.icon = &icons.trash, .label = "Clear the list", .danger = true}))
        lastAction = "Clear the list";
    });
  }

  // The value is the caller's own field, passed by reference, so the slider changes the gallery's
  // state directly. The key doubles as the name in the status line: a move to 5 threads gives
  // "gallery-workers = 5".
  void slider(Ui& ui, const Palette& p, const char* key, double& value, StepRange range,
              const char* unit) {
    Row(ui, {.gap = 12, .align = Center}, [&] {
      if (StepSlider(ui, {.key = key, .width = 160, .shrink = false}, value, range))
        lastAction = std::string(key) + " = " + std::to_string(static_cast<int>(value));
      // A fixed width with the badge at its end keeps the row's layout steady when the text gets
      // longer or shorter.
      Row(ui, {.width = 96, .shrink = false, .justify = End, .align = Center}, [&] {
        Row(ui, {.padding = {2, 6}, .fill = p.accentSoft, .radius = 4}, [&] {
          // Read after the slider has run, so the badge shows this frame's value. The cast drops
          // any fraction; the ranges used here start at 1 and have a step of 1, which gives whole
          // numbers.
          std::string badge = std::to_string(static_cast<int>(value)) + unit;
          Text(ui, badge, {.color = p.accent, .fontSize = 10.5f, .weight = 600});
        });
      });
    });
  }

  // The column has a fixed width and must not shrink, so a narrower window takes its space from
  // the list.
  void controls(Ui& ui, const Palette& p) {
    Column(
        ui,
        {.width = 330,
         .height = Fill,
         .shrink = false,
         .padding = {13, 16},
         .gap = 10,
         .fill = p.card,
         .border = {1, p.cardBorder},
         .radius = 10},
        [&] {
          section(ui, p, "MENUS");
          Row(ui, {.gap = 8, .align = Center}, [&] {
            languageDropdown(ui, p);
            addMenu(ui, p);
          });
          section(ui, p, "STEP SLIDERS");
          slider(ui, p, "gallery-workers", workers, {1, 8, 1}, " threads");
          slider(ui, p, "gallery-effort", effort, {1, 9, 1}, " · effort");
          section(ui, p, "TOOLTIPS");
          Row(ui, {.gap = 8}, [&] {
            // Clicks on the two tooltip buttons are not looked at; they are here to be hovered.
            button(ui, p, "gallery-tip-short", false, "Shows after a short delay").Add([&] {
              Text(ui, "Hover me", {.fontSize = 12.5f});
            });
            button(ui, p, "gallery-tip-long", false,
                   "Tooltips may hold several lines.\nThis one has a second line, and a third "
                   "one that is long enough to wrap inside the bubble.")
                .Add([&] { Text(ui, "Multi-line", {.fontSize = 12.5f}); });
          });
          section(ui, p, "MODAL LAYER");
          El del = button(ui, p, "gallery-confirm", true);
          del.Add([&] {
            Icon(ui, icons.trash, {.width = 13, .height = 13});
            Text(ui, "Delete permanently...", {.fontSize = 12.5f, .weight = 500});
          });
          // View builds the dialog after this column, so it sees the flag in the same frame.
          if (del.clicked()) confirmOpen = true;
          // An empty box that takes up the spare height, which keeps the status line at the bottom
          // of the card.
          Box(ui, {.grow = 1});
          Text(ui, lastAction,
               {.width = Fill, .minWidth = 0, .color = p.muted, .fontSize = 12, .ellipsis = true});
        });
  }

  // Fills in one row that the list has already created, so it sets the row's style instead of
  // making an element. It also ties the row's context menu to the single contextRow string.
  void listRow(Ui& ui, const Palette& p, ListRow& row) {
    Style& s = row.item.style();
    s.padding = {0, 10};
    s.gap = 10;
    s.align = Center;
    // A local copy is needed because the menu works on a bool while the gallery stores a key. It
    // is turned back into contextRow at the end of this method.
    bool menuOpen = contextRow == row.key;
    ContextMenu menu(ui, row.item, menuOpen);
    // Opening a row's menu closes both dropdowns.
    if (menu.Opened()) addOpen = languageOpen = false;
    iconBadge(ui, icons.photo, 28, 4, p.accentSoft, p.accent);
    Column(ui, {.grow = 1, .minWidth = 0, .gap = 1}, [&] {
      // The numbers run from IMG_20240000 for row 0 to IMG_20249999 for the last row, so the names
      // all have the same length.
      Text(ui, "IMG_" + std::to_string(20240000 + row.index) + ".jpg",
           {.minWidth = 0, .color = p.text, .fontSize = 12, .weight = 500, .ellipsis = true});
      Text(ui, "/home/photos/2024/trip",
           {.minWidth = 0, .color = p.tertiary, .fontSize = 10, .ellipsis = true});
    });
    char size[32];
    // Invents a size that is the same each time a row is rebuilt. Row 3 gives 3 * 37 % 90 = 21, so
    // 1 + 2.1 = 3.1 MB. The remainder is at most 89, which keeps sizes between 1.0 and 9.9 MB.
    std::snprintf(size, sizeof size, "%.1f MB", 1 + (row.index * 37 % 90) / 10.0);
    Text(ui, size,
         {.width = 72, .justify = End, .color = p.muted, .fontSize = 11.5f, .tabular = true});
    menu.Popup([&](El popup) {
      stylePanel(popup, p, false, 216);
      // The actions record the row's key, such as "photo-3", not the file name on display. Remove
      // works the same way and leaves the list as it is.
      if (menuItem(ui, menu, p, {.icon = &icons.folder, .label = "Show in file manager"}))
        lastAction = "Show " + row.key;
      if (menuItem(ui, menu, p, {.icon = &icons.copy, .label = "Copy path"})) {
        // The path is put together from the same folder and number as the texts above, so a change
        // to those must be made here too.
        ui.CopyText("/home/photos/2024/trip/IMG_" + std::to_string(20240000 + row.index) + ".jpg");
        lastAction = "Copied the path of " + row.key;
      }
      separator(ui, p);
      if (menuItem(ui, menu, p, {.icon = &icons.trash, .label = "Remove", .danger = true}))
        lastAction = "Remove " + row.key;
    });
    // Stores the menu's final state. If it is open, this row takes over the string; if it is
    // closed, the string is cleared only when it still names this row. Without that test, each row
    // with a closed menu would wipe out the key of the row whose menu is open.
    if (menuOpen)
      contextRow = row.key;
    else if (contextRow == row.key)
      contextRow.clear();
  }

  // Takes the width the controls leave. The card clips its content, so rows don't show past the
  // rounded corners, and minWidth 0 lets it become narrower than its content.
  void list(Ui& ui, const Palette& p) {
    Column(
        ui,
        {.height = Fill,
         .grow = 1,
         .minWidth = 0,
         .fill = p.card,
         .border = {1, p.cardBorder},
         .radius = 10,
         .clip = true},
        [&] {
          Row(ui,
              {.width = Fill, .height = 34, .padding = {0, 14}, .justify = Spread, .align = Center},
              [&] {
                Text(ui, "VIRTUALISED LIST · 10,000 ROWS",
                     {.color = p.muted, .fontSize = 11, .weight = 600});
                // The header is built before the list, so it counts the selection as it stood when
                // this frame reached it.
                Text(ui, std::to_string(selection.size()) + " selected",
                     {.color = p.muted, .fontSize = 11, .tabular = true});
              });
          Box(ui, {.width = Fill, .height = 1, .fill = p.cardBorder});
          // Rows are made on demand through the callback, with a fixed height of 44. The key is
          // derived from the index alone, so a row keeps its identity when it is scrolled away and
          // built again; listRow depends on this to find its open menu.
          VirtualList(ui,
                      {.key = "gallery-list",
                       .width = Fill,
                       .grow = 1,
                       .minHeight = 0,
                       .padding = 4,
                       .gap = 2},
                      listState, selection,
                      {.count = kRows,
                       .rowHeight = 44,
                       .keyOf = [](int i) { return "photo-" + std::to_string(i); }},
                      [&](ListRow& row) { listRow(ui, p, row); });
        });
  }

  // Called each frame, even when closed, so that the animation follows confirmOpen in both
  // directions.
  void confirmDialog(Ui& ui, const Palette& p) {
    float open =
        ui.Animate("gallery-dialog-in", confirmOpen ? 1 : 0, 190, CubicBezier(0.1f, 0.9f, 0.2f, 1));
    // The modal layer is given the flag itself, while the animated value drives only the look of
    // the dialog inside it.
    Modal(ui, "gallery-confirm-layer", confirmOpen, {.padding = 24, .fill = p.scrim}, [&] {
      Column(ui,
             {.key = "gallery-dialog",
              .width = 420,
              .fill = p.dialog,
              .border = {1, p.cardBorder},
              .radius = 8,
              .shadows = {{0, 16, 40, 0, Hex("#00000047")}, {0, 2, 10, 0, Hex("#0000001F")}},
              .opacity = open,
              .scale = 1.04f - 0.04f * open,
              .clip = true},
             [&] {
               Column(ui, {.width = Fill, .padding = {24, 24, 22, 24}, .gap = 12}, [&] {
                 Row(ui, {.width = Fill, .gap = 10, .align = Center}, [&] {
                   iconBadge(ui, icons.alert, 26, 6, p.dangerHover, p.danger);
                   Text(ui, "Delete source files permanently?",
                        {.grow = 1, .minWidth = 0, .color = p.text, .fontSize = 18, .weight = 600});
                 });
                 Text(ui,
                      "After a verified conversion the original file is deleted without going to "
                      "the trash. Escape or a click outside closes this without a choice.",
                      {.width = Fill,
                       .color = p.muted,
                       .fontSize = 13.5f,
                       .wrap = true,
                       .lineHeight = 1.55f});
               });
               Box(ui, {.width = Fill, .height = 1, .fill = p.cardBorder});
               Row(ui, {.width = Fill, .padding = {20, 24}, .gap = 8, .fill = p.dialogFooter}, [&] {
                 El yes = button(ui, p, "gallery-confirm-yes", true);
                 yes.style().grow = 1;
                 // Replaces the accent fill that button has just set with the danger colour. It
                 // has to come after that call, or the accent would win.
                 yes.style().fill = yes.hovered() ? p.danger.WithAlpha(0.9f) : p.danger;
                 yes.Add([&] {
                   Text(ui, "Delete permanently",
                        {.color = Hex("#FFFFFF"), .fontSize = 13, .weight = 500});
                 });
                 El no = button(ui, p, "gallery-confirm-no", false);
                 no.style().grow = 1;
                 no.Add([&] { Text(ui, "Cancel", {.fontSize = 13}); });
                 // The comma joins both assignments into one statement, so they both depend on the
                 // click. Splitting them at the comma without braces would close the dialog in
                 // every frame.
                 if (yes.clicked()) lastAction = "Confirmed", confirmOpen = false;
                 if (no.clicked()) lastAction = "Cancelled", confirmOpen = false;
               });
             });
    });
  }

  // Builds one frame. The shortcuts come first, so the palette is picked from the new theme at
  // once. The dialog comes last and outside the main column, because the layer covers the window
  // and reads a flag the controls may just have set.
  void View(Ui& ui) {
    if (ui.Shortcut(Ctrl, Key::D)) dark = !dark;
    if (ui.Shortcut(Ctrl, Key::Q)) quit();
    Palette p = paletteFor(dark);
    ui.SetTheme(Theme::For(dark));  // the window's switch, not the desktop's
    ui.Root().style().fill = p.window;
    Column(ui, {.width = Fill, .height = Fill, .color = p.text}, [&] {
      titleBar(ui, p);
      // Takes the height left under the title bar. With minHeight 0 it may be smaller than its
      // content, so the long list scrolls inside the row and doesn't stretch it.
      Row(ui, {.width = Fill, .grow = 1, .minHeight = 0, .padding = {4, 16, 16, 16}, .gap = 14},
          [&] {
            controls(ui, p);
            list(ui, p);
          });
    });
    confirmDialog(ui, p);
  }
};

}  // namespace

// GTK is initialised first and removes its own options from argv; after that the loop looks for
// --dark and passes over anything else.
int main(int argc, char** argv) {
  gtk_init(&argc, &argv);
  Gallery gallery;
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "--dark") == 0) gallery.dark = true;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  // quit hands this pointer to the idle callback, so it must be set before the first frame can
  // run.
  gallery.window = window;
  gtk_window_set_title(GTK_WINDOW(window), "Toolkit gallery");
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);  // the gallery draws its own title bar
  gtk_window_set_default_size(GTK_WINDOW(window), 900, 600);
  // Whatever destroys the window, the main loop ends with it and main goes on to return.
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  {
    // The inner block ends the host's life before the gallery's, which the callback uses by
    // reference. The host is attached before the window is shown, so there is something to draw
    // from the start.
    tavrin::shell::GtkHost host(GTK_WINDOW(window), [&](Ui& ui) { gallery.View(ui); });
    gtk_widget_show_all(window);
    gtk_main();
  }
  return 0;
}
