// Virtualised list (list.h).
#include "toolkit/list.h"

#include <algorithm>
#include <cmath>

namespace tavrin::ui {
namespace {

// Builds a scrolling list anew each frame, creating elements just for the rows that meet the
// viewport and one spacer for those before and after them. The scroll offset is settled first,
// from the toolkit's node, the keys, a reveal request and a clamp, because the row range is
// derived from it. Clicks are handled while the rows are built, and both mouse and keyboard
// changes go through SelectByClick, so they share one anchor and cursor. Rows are remembered by
// key, not index, and looked up again when a position is needed.
constexpr float kSelectedTint = 0.16f;  // of the accent, for a selected row
constexpr unsigned kSelectionMods[] = {NoMods, Shift, Ctrl, Ctrl | Shift};

struct ListLocal {
  // A node offset that differs from this one was moved by the toolkit, not by the application.
  float shownY = 0;  // offset this list asked for last frame
  // The last plain click on a row, the first half of a double-click.
  std::string clickedKey;
  double clickedAt = -1e9;
  float clickedX = 0, clickedY = 0;
};

// A plain click on the row clicked last, soon enough and close enough, opens it.
bool secondClick(Ui& ui, ListLocal& local, const std::string& itemKey) {
  const float x = ui.PointerX(), y = ui.PointerY();
  const bool again = ui.PointerMods() == NoMods && local.clickedKey == itemKey &&
                     ui.Now() - local.clickedAt <= ui.DoubleClickSeconds() &&
                     std::hypot(x - local.clickedX, y - local.clickedY) <= ui.DoubleClickDistance();
  // Forgetting the key after a hit makes a third quick click start a new pair: of four, the second
  // and fourth open the row.
  local.clickedKey = again ? std::string() : itemKey;
  local.clickedAt = ui.Now(), local.clickedX = x, local.clickedY = y;
  return again;
}

// Linear search that builds a key per row; -1 means the key is no longer in the list.
int indexOf(const ListSpec& rows, const std::string& key) {
  for (int i = 0; i < rows.count; ++i)
    if (rows.keyOf(i) == key) return i;
  return -1;
}

}  // namespace

void SelectByClick(Selection& selection, ListState& state, const ListSpec& rows, int clicked,
                   unsigned mods) {
  std::string key = rows.keyOf(clicked);
  bool ctrl = mods & Ctrl, shift = mods & Shift;
  // Stays -1 without Shift, without an anchor, or when the anchor's row is gone; the click then
  // acts as if Shift were up.
  int anchor = shift && !state.anchor.empty() ? indexOf(rows, state.anchor) : -1;
  state.cursor = key;
  if (anchor >= 0) {
    if (!ctrl) selection.clear();
    for (int i = std::min(anchor, clicked); i <= std::max(anchor, clicked); ++i)
      selection.insert(rows.keyOf(i));
    // The anchor is kept: with it on row 2, Shift+click on 5 selects 2 to 5, and a following one
    // on 0 selects 0 to 2.
    return;
  }
  // erase returns 0 when the key was not selected, which makes this a toggle.
  if (ctrl && selection.erase(key) == 0) selection.insert(key);
  if (!ctrl) selection = {key};
  state.anchor = key;
}

void MoveCursor(Selection& selection, ListState& state, const ListSpec& rows, int to,
                unsigned mods) {
  if (mods & Ctrl && !(mods & Shift)) {
    state.cursor = rows.keyOf(to);
    return;
  }
  // Must come before SelectByClick, which overwrites the cursor the range should start from.
  if (mods & Shift && state.anchor.empty()) state.anchor = state.cursor;
  SelectByClick(selection, state, rows, to, mods);
}

namespace {

// Keys of the focused list: the cursor moves (and the view follows), Space selects, the Menu
// key asks for the cursor row's menu. Returns whether that was asked.
bool listKeys(Ui& ui, ListState& state, Selection& selection, const ListSpec& rows, float viewport,
              const Edges& pad, float stride) {
  const int count = rows.count;
  if (count <= 0) return false;
  // -1 stands for no cursor row, also when the remembered key has left the list.
  int at = state.cursor.empty() ? -1 : indexOf(rows, state.cursor);
  // One row less than fits, so a page keeps a row of context: (400 - 72) / 46 gives 7, a step of
  // 6. The step is at least 1 in a tiny view.
  const int page = std::max(1, static_cast<int>((viewport - pad.Vertical()) / stride) - 1);
  // Captures at by reference, so a second key in the same frame continues from where the first one
  // led. Home takes the default branch.
  auto target = [&](Key key) {
    switch (key) {
      case Key::Up:
        return at - 1;
      case Key::Down:
        return at + 1;
      case Key::PageUp:
        return at - page;
      case Key::PageDown:
        return at + page;
      case Key::End:
        return count - 1;
      default:
        return 0;
    }
  };
  for (unsigned mods : kSelectionMods) {
    for (Key key : {Key::Up, Key::Down, Key::Home, Key::End, Key::PageUp, Key::PageDown}) {
      if (!ui.KeyPressed(key, mods)) continue;
      // Without a cursor row, End goes to the last row and the other keys to the first; the clamp
      // stops movement at both ends.
      at = std::clamp(at < 0 && key != Key::End ? 0 : target(key), 0, count - 1);
      MoveCursor(selection, state, rows, at, mods);
      const float top = pad.top + at * stride, bottom = top + rows.rowHeight;
      // Scrolls just far enough, padding included. With padding 4 and 68, stride 46, row height 44
      // and viewport 400, row 9 ends at 462, so the offset becomes 462 + 68 - 400 = 130.
      if (top - pad.top < state.scrollY)
        state.scrollY = top - pad.top;
      else if (bottom + pad.bottom > state.scrollY + viewport)
        state.scrollY = bottom + pad.bottom - viewport;
    }
    if (ui.KeyPressed(Key::Space, mods)) {
      at = std::max(0, at);
      SelectByClick(selection, state, rows, at, mods);
    }
  }
  return at >= 0 && (ui.KeyPressed(Key::Menu) || ui.KeyPressed(Key::F10, Shift));
}

}  // namespace

El VirtualList(Ui& ui, Style style, ListState& state, Selection& selection, const ListSpec& rows,
               const std::function<void(ListRow&)>& row) {
  const Theme& theme = ui.CurrentTheme();
  if (!style.fill.Visible()) style.fill = theme.background;
  const Edges pad = style.padding;
  const float gap = style.gap, rowH = rows.rowHeight;
  style.focusable = true;
  El list = Scroll(ui, std::move(style));
  Node& node = ui.NodeAt(list.index());
  const std::string key = node.style.key;
  ListLocal& local = ui.Local<ListLocal>(key + "/list");

  // The wheel and the scrollbar move the toolkit's offset; the application may move its own.
  if (node.scrollY != local.shownY) state.scrollY = node.scrollY;
  // The rectangle has no height until the list has been laid out; the window height then bounds
  // how many rows are built.
  Rect last = list.rect();
  float viewport = last.h > 0 ? last.h : ui.Window().h;
  const bool focused = ui.Focused(key);
  const bool menu = focused && listKeys(ui, state, selection, rows, viewport, pad, gap + rowH);
  // Read after listKeys, so Enter applies to the row the cursor has just reached.
  const bool enter = focused && !state.cursor.empty() && ui.KeyPressed(Key::Enter);
  int count = std::max(0, rows.count);
  float content = pad.Vertical() + count * rowH + std::max(0, count - 1) * gap;
  // With no known height the limit is the whole content, so an offset set by the application is
  // not cut short too early.
  float limit = last.h > 0 ? std::max(0.0f, content - viewport) : content;
  if (!state.reveal.empty()) {
    // A key that is not found gives -1 and leaves the offset alone, but the request is still
    // cleared.
    const int at = indexOf(rows, state.reveal);
    const float top = pad.top + static_cast<float>(at) * (gap + rowH);
    const bool seen =
        top - pad.top >= state.scrollY && top + rowH + pad.bottom <= state.scrollY + viewport;
    if (at >= 0 && !seen) state.scrollY = top - pad.top;
    state.reveal.clear();
  }
  state.scrollY = std::clamp(state.scrollY, 0.0f, limit);
  // Storing the same value in both places lets the next frame recognise a move by the wheel or
  // scrollbar.
  node.scrollY = local.shownY = state.scrollY;

  const float stride = rowH + gap;
  // With offset 130, top padding 4 and stride 46, 126 / 46 rounds down to row 2; the end, 526 /
  // 46, rounds up to 12, so rows 2 to 11 are built.
  int first =
      std::clamp(static_cast<int>(std::floor((state.scrollY - pad.top) / stride)), 0, count);
  int end = std::clamp(static_cast<int>(std::ceil((state.scrollY + viewport - pad.top) / stride)),
                       first, count);
  const bool active = ui.WindowActive();
  if (Semantics* s = list.semantic()) s->role = Role::List, s->setSize = count;
  list.Add([&] {
    // The layout adds a gap after the spacer, so one is taken off: for two rows, 2 * 46 - 2 = 90,
    // and the gap brings row 2 to 92.
    if (first > 0) Box(ui, {.height = first * stride - gap, .shrink = false});
    for (int i = first; i < end; ++i) {
      std::string itemKey = rows.keyOf(i);
      El item = Pressable(ui, {.key = key + "/" + itemKey,
                               .width = Fill,
                               .height = rowH,
                               .shrink = false,
                               .radius = theme.radius,
                               .cursor = Cursor::Default});
      item.style().focusable = false;  // the list is one stop of the Tab order
      Interaction in = item.interaction();
      const bool opened =
          (in.clicked && secondClick(ui, local, itemKey)) || (enter && itemKey == state.cursor);
      // Runs before the selection is read, so this row shows its new state at once; rows built
      // earlier in the loop follow next frame.
      if (in.clicked) SelectByClick(selection, state, rows, i, ui.PointerMods());
      bool selected = selection.count(itemKey) > 0;
      Style& s = item.style();
      s.fill = selected ? (active ? theme.accent.WithAlpha(kSelectedTint) : theme.inactiveAccent)
               : in.hovered || in.pressed ? theme.hover
                                          : kTransparent;
      if (selected) s.color = theme.accentText;
      if (Semantics* sem = item.semantic())
        sem->role = Role::ListItem, sem->selected = selected, sem->position = i + 1,
        sem->setSize = count;
      const bool cursor = focused && itemKey == state.cursor;
      if (cursor) ui.FocusRingOn(item);
      // itemKey is moved from here, so whatever compares it has to come earlier.
      ListRow r{i,      std::move(itemKey), item,  selected, in.hovered, in.pressed,
                cursor, cursor && menu,     opened};
      item.Add([&] { row(r); });
    }
    if (end < count) Box(ui, {.height = (count - end) * stride - gap, .shrink = false});
  });
  return list;
}

}  // namespace tavrin::ui
