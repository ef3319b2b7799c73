// Frame building (ui.h): nodes appended under the open parent; interaction and animation
// answered from the runtime's state.
#include "toolkit/ui.h"

#include <cassert>

namespace tavrin::ui {

// Appends elements to one flat node list, linked by index under the element on top of the open
// stack, and answers their questions from state the runtime keeps by key. An El holds just an
// index, so its calls look the node up again. Since the tree is rebuilt for each frame, the key is
// what ties an element to its clicks, scroll offset and animations; without one it gets an empty
// interaction and rect. Key presses are shared by the whole frame and marked used by whoever takes
// them first, so the order of asking matters.
Style& El::style() {
  return ui_->nodes_[index_].style;
}

// Only containers change kind, and only while they are empty: a leaf's content or children
// laid out along another axis would be lost.
El& El::as(Kind kind) {
  Node& n = ui_->nodes_[index_];
  assert(n.first < 0 && (n.kind == Kind::Row || n.kind == Kind::Column || n.kind == Kind::Box));
  // The test is repeated because assert vanishes under NDEBUG; the element then keeps its kind.
  if (n.first < 0 && (n.kind == Kind::Row || n.kind == Kind::Column || n.kind == Kind::Box))
    n.kind = kind;
  return *this;
}

bool El::enabled() const {
  for (int i = index_; i >= 0; i = ui_->nodes_[i].parent)
    if (ui_->nodes_[i].style.disabled) return false;
  return true;
}

Interaction El::interaction() const {
  const Node& n = ui_->nodes_[index_];
  if (n.style.key.empty() || !enabled()) return {};
  // Must come before stateOf: it puts the key into clicked_, so Space or Enter shows up in this
  // very answer.
  if (n.style.focusable) ui_->takeActivation(n.style.key);
  return ui_->stateOf(n.style.key);
}

Semantics* El::semantic() {
  return ui_->semantic(index_);
}

Rect El::rect() const {
  const std::string& key = ui_->nodes_[index_].style.key;
  return key.empty() ? Rect{} : ui_->rectForView(key);
}

Ui::Ui(Runtime& rt, NodeList& nodes) : rt_(rt), nodes_(nodes) {
  // Index 0 is the root, which must be in the list already, since Make links the first element to
  // nodes_[0].
  stack_.push_back(0);
  themes_.push_back(Theme::For(rt.env_.dark));
}

bool Ui::Shortcut(unsigned mods, Key key) {
  // Refusing before KeyPressed leaves the press unused, so the menu or modal can still take it.
  if (rt_.modalShown_ || (mods == NoMods && rt_.popupShown_)) return false;
  return KeyPressed(key, mods);
}

bool Ui::KeyPressed(Key key, unsigned mods) {
  for (auto& press : rt_.keyPresses_) {
    if (!press.used && press.key == key && press.mods == mods) {
      press.used = true;
      return true;
    }
  }
  return false;
}

// Space or Enter, once per frame, clicks the focused element when it asks first.
bool Ui::takeActivation(const std::string& key) {
  Focus& f = rt_.focus_;
  if (f.activationTaken || !f.live || f.key != key) return false;
  for (auto& press : rt_.keyPresses_)
    if (!press.used && press.mods == NoMods &&
        (press.key == Key::Space || press.key == Key::Enter)) {
      press.used = f.activationTaken = true;
      rt_.clicked_.insert(key);
      rt_.activated_ = key;
      return true;
    }
  return false;
}

Semantics* Ui::semantic(int index) {
  if (!rt_.semanticsOn_) return nullptr;
  std::vector<Semantics>& described = rt_.described_;
  // Growing the vector can move its records, so use a returned pointer before asking for another
  // element's.
  if (described.size() <= static_cast<size_t>(index)) described.resize(index + 1);
  return &described[index];
}

std::optional<double> Ui::RequestedValue(std::string_view key) const {
  const std::string k = ScopedKey(key);
  for (const auto& [requested, v] : rt_.requestedValues_)
    if (requested == k) return v;
  return std::nullopt;
}

std::string Ui::ScopedKey(std::string_view key) const {
  // An empty key stays empty, or unkeyed elements would all share the bare prefix as their key.
  if (keyPrefix_.empty() || key.empty() || key.starts_with(keyPrefix_)) return std::string(key);
  return keyPrefix_ + std::string(key);
}

Interaction Ui::stateOf(const std::string& k) const {
  Interaction in;
  in.hovered = rt_.hovered_.count(k) > 0;
  // Dragging off the element ends pressed but not held, which ignores the pointer.
  in.pressed = in.hovered && rt_.pressedKey_ == k;
  in.clicked = rt_.clicked_.count(k) > 0;
  in.secondaryClicked = rt_.secondaryClicked_.count(k) > 0;
  in.held = rt_.pressedKey_ == k && !k.empty();
  in.activated = in.clicked && rt_.activated_ == k;
  return in;
}

float Ui::Animate(std::string_view key, float target, double durationMs, const Curve& curve) {
  auto [it, fresh] = rt_.animations_.try_emplace(ScopedKey(key));
  auto& kept = it->second;
  kept.frame = rt_.frame_;
  kept.seen = rt_.now_;
  Runtime::Animation& a = kept.value;
  if (fresh) {
    // With a duration of zero the new value is already at rest and requests no frames.
    a = {target, target, rt_.now_, 0, curve};
    return target;
  }
  // A change of target midway starts from the value shown now: turned back at 0.6 on the way from
  // 0 to 1, it eases from 0.6 to 0 over the full duration, without a jump.
  if (target != a.to) a = {a.At(rt_.now_), target, rt_.now_, durationMs / 1000.0, curve};
  if (rt_.now_ - a.start < a.duration) rt_.animating_ = rt_.animated_ = true;
  return a.At(rt_.now_);
}

El Ui::Make(Kind kind, Style&& style) {
  int index = static_cast<int>(nodes_.size());
  Node& n = nodes_.emplace_back();
  n.kind = kind;
  n.style = std::move(style);
  if (!keyPrefix_.empty() && !n.style.key.empty()) n.style.key = ScopedKey(n.style.key);
  int parent = stack_.back();
  n.parent = parent;
  Node& p = nodes_[parent];
  if (p.last >= 0)
    nodes_[p.last].next = index;
  else
    p.first = index;
  p.last = index;
  if (kind == Kind::Scroll && !n.style.key.empty()) n.scrollY = rt_.keyState(n.style.key).scrollY;
  if (n.style.modal) rt_.modalShown_ = true;
  if (kind == Kind::Spinner) rt_.animating_ = true;
  return El(*this, index);
}

El Pressable(Ui& ui, Style style) {
  style.pressable = style.focusable = true;
  if (!style.cursor) style.cursor = Cursor::Pointer;
  return Row(ui, std::move(style));
}

El Text(Ui& ui, std::string text, Style style) {
  El e = ui.Make(Kind::Text, std::move(style));
  ui.NodeAt(e.index()).text = std::move(text);
  return e;
}

El Icon(Ui& ui, const SvgIcon& icon, Style style) {
  El e = ui.Make(Kind::Icon, std::move(style));
  ui.NodeAt(e.index()).icon = icon;
  return e;
}

El Image(Ui& ui, const Bitmap& bitmap, ImageFit fit, Style style) {
  El e = ui.Make(Kind::Image, std::move(style));
  Node& n = ui.NodeAt(e.index());
  n.bitmap = bitmap;
  n.fit = fit;
  return e;
}

El Spinner(Ui& ui, Style style) {
  return ui.Make(Kind::Spinner, std::move(style));
}

}  // namespace tavrin::ui
