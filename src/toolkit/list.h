#pragma once
// Virtualised list: rows of one height over an application-owned list state (scroll
// position) and multi-selection of item keys; only the rows in view are built.
//   VirtualList(ui, {.key = "task-list-compress", .width = Fill, .grow = 1, .gap = 2,
//                    .padding = {4, 4, 68, 4}},
//               app.listState, app.selection,
//               {.count = int(tasks.size()), .rowHeight = 44,
//                .keyOf = [&](int i) { return tasks[i].ID; }},
//               [&](ListRow& row) { TaskRow(ui, tasks[row.index], row); });
// The list scrolls with the wheel and its scrollbar. A click on a row selects it alone, Ctrl
// toggles it, Shift selects the range from the anchor (the last row clicked without Shift),
// Ctrl+Shift adds that range. The list is one stop of the Tab order; while it has the focus,
// Up, Down, Home, End, Page Up and Page Down move the cursor row (the last one clicked or
// reached), scrolled into view and drawn with the focus ring: alone they select it, with
// Shift the range from the anchor, with Ctrl they move the cursor only; Space selects the
// cursor row by the rules of a click with the same modifiers (Ctrl+Space toggles it), the
// Menu key or Shift+F10 asks for its context menu (ListRow::menuRequested), and Enter opens it
// as a double-click on a row does (ListRow::opened).
// Each row is a pressable element keyed "<list key>/<item key>",
// filled from the theme (hover; accent tint when selected, inactiveAccent in an inactive
// window; corner radius), and passed to the builder with its state, to be styled further.
// A themed scope with transparent colours makes the list's own fills invisible.

#include <functional>
#include <set>
#include <string>

#include "toolkit/ui.h"

namespace tavrin::ui {

struct ListState {
  float scrollY = 0;
  std::string anchor;  // item key the next Shift+click ranges from
  std::string cursor;  // item key the keyboard moves from
  // Item key the application wants seen: the next frame scrolls it to the top of the view
  // (as far as the list scrolls), unless it is in view already, and clears it.
  std::string reveal;
};

using Selection = std::set<std::string>;

struct ListSpec {
  int count = 0;
  float rowHeight = 32;
  std::function<std::string(int)> keyOf;
};

struct ListRow {
  int index;
  std::string key;  // the item key
  El item;
  bool selected, hovered, pressed;
  bool cursor = false;         // the keyboard's row, while the list has the focus
  bool menuRequested = false;  // the keyboard asked for its context menu this frame
  bool opened = false;         // double-clicked, or Enter on the cursor row, this frame
};

El VirtualList(Ui& ui, Style style, ListState& state, Selection& selection, const ListSpec& rows,
               const std::function<void(ListRow&)>& row);

// The selection rule of a click with these modifiers on item `clicked`.
void SelectByClick(Selection& selection, ListState& state, const ListSpec& rows, int clicked,
                   unsigned mods);
// The rule of a key moving the cursor to item `to` with these modifiers.
void MoveCursor(Selection& selection, ListState& state, const ListSpec& rows, int to,
                unsigned mods);

}  // namespace tavrin::ui
