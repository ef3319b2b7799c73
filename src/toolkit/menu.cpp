// Popup and context menus (menu.h).
#include "toolkit/menu.h"

#include <algorithm>

#include "toolkit/place.h"

namespace tavrin::ui {
namespace {
// Runs a popup menu through a short-lived object made anew each frame, while highlight, anchor and
// item lists persist in Local under the menu's key. A trigger, if used, must be built before
// Popup, which needs its rectangle. Popup then runs beginPopup for closing and keys, the caller's
// builder for the items, and endPopup for focus and placement. Keys are handled before this
// frame's items exist, so they work on the lists the previous frame left, and items are matched by
// their order.
constexpr int kPopupZ = 2000;
constexpr float kKeyAnchorInset = 24;  // a menu from the keyboard opens this far in

std::string keyOf(Ui& ui, const El& e) {
  return ui.NodeAt(e.index()).style.key;
}
}  // namespace

PopupMenu::PopupMenu(Ui& ui, std::string key, bool& open)
    : ui_(&ui), key_(std::move(key)), open_(&open), local_(&ui.Local<Local>(key_ + "/menu")) {
  // Comparing with the flag saved by the destructor also catches a caller that set it between
  // frames.
  if (open && !local_->wasOpen) opening();
  // A pointer resting where a menu opened from the keyboard must not take the highlight from
  // the focused item: Enter would choose something else than a screen reader announced.
  pointerMoved_ = ui.PointerX() != local_->pointerX || ui.PointerY() != local_->pointerY;
  local_->pointerX = ui.PointerX();
  local_->pointerY = ui.PointerY();
}

PopupMenu::~PopupMenu() {
  local_->wasOpen = *open_;
}

void PopupMenu::opening() {
  opened_ = true;
  local_->highlight = local_->lastHovered = local_->focused = -1;
  local_->highlightByPointer = false;
}

El PopupMenu::Trigger(Style style) {
  style.key = key_;
  El trigger = Pressable(*ui_, std::move(style));
  triggerIndex_ = trigger.index();
  if (Semantics* s = trigger.semantic()) s->expanded = *open_;
  if (trigger.clicked()) {
    *open_ = !*open_;
    // The constructor saw the flag still false, so the opening has to be recorded here.
    if (*open_) opening();
  }
  return trigger;
}

El PopupMenu::beginPopup() {
  // A placeholder, replaced inside the AtRoot callback.
  El popup(*ui_, 0);
  ui_->AtRoot([&] { popup = Column(*ui_, {.key = key_ + "-popup", .z = kPopupZ}); });
  Rect inside = popup.rect();
  Rect trigger = triggerIndex_ >= 0 ? El(*ui_, triggerIndex_).rect() : Rect{};
  // A context menu asked for again while open is skipped too, since the press that moves it may
  // lie outside the old popup.
  if (!opened_ && !reanchored_)  // the press that opened it does not count
    for (const PointerPress& p : ui_->Presses())
      if (!inside.Contains(p.x, p.y) && !trigger.Contains(p.x, p.y)) *open_ = false;
  if (*open_ && ui_->KeyPressed(Key::Escape)) *open_ = false;
  // The element already exists in this frame, so it is made invisible and lets the pointer
  // through; Popup then returns without building items.
  if (!*open_) {
    popup.style().opacity = 0;
    popup.style().passThrough = true;
    return popup;
  }
  ui_->PopupOpen();
  if (Semantics* s = popup.semantic()) {
    s->role = Role::Menu;
    if (triggerIndex_ >= 0) s->name = ui_->NodeAt(triggerIndex_).style.label;  // the dropdown's
  }
  // Leaving the popup drops a highlight the pointer made; one set by the keyboard stays.
  if (!ui_->State(key_ + "-popup").hovered && local_->highlightByPointer)
    local_->highlight = local_->lastHovered = local_->focused = -1;
  // The order matters: arrows start from the item the focus reached, and Enter takes the highlight
  // after the arrows moved it.
  followFocus();
  if (ui_->KeyPressed(Key::Down)) moveHighlight(1);
  if (ui_->KeyPressed(Key::Up)) moveHighlight(-1);
  if (ui_->KeyPressed(Key::Enter)) enterChoice_ = local_->highlight;
  return popup;
}

// The keyboard moved the focus to an item (Tab, or the menu opening): the highlight follows.
void PopupMenu::followFocus() {
  Local& l = *local_;
  for (int n = 0; n < static_cast<int>(l.keys.size()); ++n) {
    if (!ui_->Focused(l.keys[n])) continue;
    // Only a change of focus moves the highlight; otherwise the focused item would take it back
    // from the pointer every frame.
    if (l.focused != n && ui_->FocusVisible()) {
      l.highlight = n;
      l.highlightByPointer = false;
    }
    l.focused = n;
  }
}

void PopupMenu::moveHighlight(int step) {
  const std::vector<bool>& enabled = local_->enabled;
  int n = static_cast<int>(enabled.size());
  // With no highlight, Down starts before the first item and Up after the last, so they land on 0
  // and n - 1.
  int at = local_->highlight < 0 ? (step > 0 ? -1 : n) : local_->highlight;
  for (int tries = 0; tries < n; ++tries) {
    // The second modulo is needed because % keeps the sign: from 0 up among 4 items, -1 becomes 3.
    // After n tries with nothing enabled, the highlight stays.
    at = ((at + step) % n + n) % n;
    if (enabled[at]) {
      local_->highlight = at;
      local_->highlightByPointer = false;
      return;
    }
  }
}

MenuItem PopupMenu::Item(Style style) {
  int n = items_++;
  if (style.key.empty()) style.key = key_ + "-item-" + std::to_string(n);
  itemKeys_.push_back(style.key);
  MenuItem item{Pressable(*ui_, std::move(style))};
  const bool disabled = !item.el.enabled();
  if (Semantics* s = item.el.semantic()) s->role = Role::MenuItem;
  enabled_.push_back(!disabled);
  Local& l = *local_;
  bool hovered = item.el.hovered();
  // Only entering an item moves the highlight, so the arrows can leave an item the pointer still
  // rests on.
  if (hovered && l.lastHovered != n && pointerMoved_) {
    l.highlight = n;
    l.highlightByPointer = true;
  }
  if (hovered && pointerMoved_) l.lastHovered = n;
  if (!hovered && l.lastHovered == n) l.lastHovered = -1;
  item.highlighted = !disabled && l.highlight == n;
  // chosen_ lets at most one item be chosen in a frame, even if a click and Enter coincide.
  item.chosen = !disabled && !chosen_ && (item.el.clicked() || enterChoice_ == n);
  if (item.chosen) {
    chosen_ = true;
    *open_ = false;
  }
  return item;
}

MenuItem PopupMenu::RadioItem(Style style, bool selected) {
  // A menu that just opened highlights the current choice, as a dropdown list does.
  if (selected && !style.disabled && opened_ && local_->highlight < 0) {
    // items_ is the index the Item call below will take.
    local_->highlight = items_;
    local_->highlightByPointer = false;
  }
  MenuItem item = Item(std::move(style));
  if (Semantics* s = item.el.semantic()) s->role = Role::RadioMenuItem, s->checked = selected;
  return item;
}

void PopupMenu::endPopup(El& popup) {
  // Handed over for the next frame's key handling.
  local_->enabled = std::move(enabled_);
  local_->keys = std::move(itemKeys_);
  Style& s = popup.style();
  if (!*open_) {  // chosen: gone from this frame on
    s.opacity = 0;
    s.passThrough = true;
    return;
  }
  ui_->FocusScope(popup);
  const int lit = local_->highlight;
  const std::vector<std::string>& keys = local_->keys;
  if (lit >= 0 && lit < static_cast<int>(keys.size()) && !ui_->Focused(keys[lit])) {
    ui_->RequestFocus(keys[lit]);
    // Recorded so that followFocus does not mistake this request for a focus move by the keyboard.
    local_->focused = lit;
  }
  if (atPointer_) {
    // The same y for below and above, as a point has no height to clear.
    PlaceInWindow(*ui_, popup, local_->anchorX, local_->anchorY, local_->anchorY);
    return;
  }
  Rect trigger = triggerIndex_ >= 0 ? El(*ui_, triggerIndex_).rect() : Rect{};
  PlaceInWindow(*ui_, popup, trigger.x, trigger.y + trigger.h + s.margin.top,
                trigger.y - s.margin.top);
}

ContextMenu::ContextMenu(Ui& ui, const El& target, bool& open, bool requested)
    : PopupMenu(ui, keyOf(ui, target) + "-menu", open) {
  atPointer_ = true;
  requested = requested || (ui.Focused(keyOf(ui, target)) &&
                            (ui.KeyPressed(Key::Menu) || ui.KeyPressed(Key::F10, Shift)));
  // While the menu merely stays open, the stored anchor is kept, so it does not follow the
  // pointer.
  if (!target.secondaryClicked() && !requested) return;
  reanchored_ = true;
  if (!open) opening();
  open = true;
  const Rect at = target.rect();
  // Half the width caps the inset on narrow elements: 15 for a width of 30, but 24 for 200.
  local_->anchorX = requested ? at.x + std::min(kKeyAnchorInset, at.w / 2) : ui.PointerX();
  local_->anchorY = requested ? at.y + at.h : ui.PointerY();
}

}  // namespace tavrin::ui
