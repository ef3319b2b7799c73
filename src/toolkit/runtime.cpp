// Frame loop (runtime.h): input against the previous layout, build, layout, placement on
// screen (translation, scale, clips) for hit testing, paint, and forgetting unseen keys.
#include "toolkit/runtime.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>
#include <set>
#include <utility>

#include "toolkit/tooltip.h"
#include "toolkit/ui.h"

namespace tavrin::ui {
namespace {

constexpr Rect kEverywhere{-1e9f, -1e9f, 2e9f, 2e9f};
// Frames in a row drawn again because the views read places the layout then moved: enough for
// a resize to settle, and a bound for a view whose place depends on itself.
constexpr int kMaxCatchUpFrames = 2;

// A text cut short by its ellipsis can be read whole in a tooltip.
bool cutText(const Node& n) {
  return n.kind == Kind::Text && n.shown != n.text;
}

bool solid(const Node& n) {
  const Style& s = n.style;
  if (s.passThroughSelf) return false;
  return !s.key.empty() || s.fill.Visible() || s.glass || s.modal || !s.tooltip.empty() ||
         cutText(n);
}

// Whether a node paints as it did, its scrollbar aside (which follows the content height too):
// spinners aside, painting depends only on these.
bool samePaintButScrollbar(const Node& a, const Node& b) {
  return a.kind == b.kind && a.parent == b.parent && a.first == b.first && a.next == b.next &&
         a.rect == b.rect && a.scrollY == b.scrollY && a.color == b.color && a.text == b.text &&
         a.shown == b.shown && a.wrapWidth == b.wrapWidth && a.icon == b.icon &&
         a.bitmap == b.bitmap && a.fit == b.fit && a.style == b.style;
}

void collectPaintOrder(const NodeList& nodes, int i, std::vector<int>& out) {
  out.push_back(i);
  std::vector<int> children;
  ChildrenInPaintOrder(nodes, i, children);
  for (int c : children) collectPaintOrder(nodes, c, out);
}

}  // namespace

float Runtime::Animation::At(double now) const {
  if (duration <= 0 || now - start >= duration) return to;
  float t = static_cast<float>((now - start) / duration);
  return from + (to - from) * Ease(curve, t);
}

Runtime::Runtime(View view) : view_(std::move(view)) {}
Runtime::~Runtime() = default;

void Runtime::RequestFrame() {
  requested_ = true;
  std::lock_guard lock(wakeMutex_);
  if (wake_) wake_();
}

void Runtime::SetWake(std::function<void()> wake) {
  std::lock_guard lock(wakeMutex_);
  wake_ = std::move(wake);
}

// A rehearsal's steps: the build; the texts up to the first in each style not met before,
// since loading a style's fonts is the long part; the layout; a frame that paints.
struct Runtime::Rehearsal {
  Rehearsal(View view, Extent size) : stage(std::move(view)), size(size) {}
  bool measureNextStyle();
  Runtime stage;
  Extent size;
  enum { Build, Texts, Paint } step = Build;
  size_t nextText = 0;
  std::set<std::pair<float, float>> styles;  // size and weight
};

// False when no text is left to measure.
bool Runtime::Rehearsal::measureNextStyle() {
  for (; nextText < stage.nodes_.size(); ++nextText) {
    const Node& n = stage.nodes_[nextText];
    if (n.kind != Kind::Text) continue;
    const TextStyle style = n.Text();
    stage.text_.Measure(n.text, style, kOneLine);
    if (styles.emplace(style.size, style.weight).second) {
      ++nextText;
      return true;
    }
  }
  return false;
}

void Runtime::Rehearse(View view, Extent size) {
  rehearsals_.push_back(std::make_unique<Rehearsal>(std::move(view), size));
}

bool Runtime::RehearseNext() {
  if (rehearsals_.empty()) return false;
  Rehearsal& r = *rehearsals_.front();
  const FrameInput input{.env = env_};
  switch (r.step) {
    case Rehearsal::Build:
      r.stage.build(input, now_, r.size, scale_);
      r.step = Rehearsal::Texts;
      break;
    case Rehearsal::Texts:
      if (!r.measureNextStyle()) {
        r.stage.finish(input, nullptr);
        r.step = Rehearsal::Paint;
      }
      break;
    case Rehearsal::Paint: {
      cairo_surface_t* surface = cairo_image_surface_create(
          CAIRO_FORMAT_ARGB32, static_cast<int>(std::ceil(r.size.w * scale_)),
          static_cast<int>(std::ceil(r.size.h * scale_)));
      r.stage.Frame(input, now_, r.size, scale_, surface);
      cairo_surface_destroy(surface);
      rehearsals_.erase(rehearsals_.begin());
      break;
    }
  }
  return !rehearsals_.empty();
}

bool Runtime::TakeRequest() {
  return requested_.exchange(false);
}

Runtime::KeyState& Runtime::keyState(std::string_view key) {
  auto& kept = keys_[std::string(key)];
  kept.frame = frame_;
  kept.seen = now_;
  return kept.value;
}

const Node* Runtime::Find(std::string_view key) const {
  auto it = byKey_.find(std::string(key));
  return it == byKey_.end() ? nullptr : &nodes_[it->second];
}

Rect Runtime::ScreenRect(std::string_view key) const {
  auto it = byKey_.find(std::string(key));
  return it == byKey_.end() ? Rect{} : places_[it->second].screen;
}

Rect Runtime::rectForView(std::string_view key) {
  auto it = byKey_.find(std::string(key));
  if (it == byKey_.end()) return {};  // new: views size it by other means
  const Rect r = places_[it->second].screen;
  rectsRead_.emplace_back(key, r);
  return r;
}

// Whether a view built this frame from a place that this frame's layout changed (a list sized
// for the window before a resize, a popup placed by its last size).
bool Runtime::viewsReadStalePlaces() const {
  return std::any_of(rectsRead_.begin(), rectsRead_.end(), [this](const auto& read) {
    auto it = byKey_.find(read.first);
    return it != byKey_.end() && !(places_[it->second].screen == read.second);
  });
}

bool Runtime::Hovered(std::string_view key) const {
  return hovered_.count(std::string(key)) > 0;
}

bool Runtime::Disabled(std::string_view key) const {
  auto it = byKey_.find(std::string(key));
  return it != byKey_.end() && !places_[it->second].enabled;
}

// The topmost element under the point that takes the pointer, then its ancestors.
std::vector<int> Runtime::hitChain(float x, float y) const {
  int modal = -1;
  for (int i : paintOrder_)
    if (nodes_[i].style.modal && places_[i].hittable) modal = i;
  auto within = [&](int i, int root) {
    for (; i >= 0; i = nodes_[i].parent)
      if (i == root) return true;
    return false;
  };
  std::vector<int> chain;
  for (auto it = paintOrder_.rbegin(); it != paintOrder_.rend(); ++it) {
    int i = *it;
    const Placement& p = places_[i];
    if (!p.hittable || !p.screen.Contains(x, y) || !p.clip.Contains(x, y)) continue;
    if (!solid(nodes_[i]) || (modal >= 0 && !within(i, modal))) continue;
    for (int k = i; k >= 0; k = nodes_[k].parent) chain.push_back(k);
    break;
  }
  return chain;
}

int Runtime::pressTarget(float x, float y) const {
  for (int i : hitChain(x, y))
    if (nodes_[i].style.pressable) return places_[i].enabled ? i : -1;
  return -1;
}

int Runtime::scrollTarget(float x, float y) const {
  for (int i : hitChain(x, y)) {
    const Node& n = nodes_[i];
    if (n.kind == Kind::Scroll && !n.style.key.empty() && n.contentH > n.rect.h) return i;
  }
  return -1;
}

// A press on a scroll area's thumb drags the content instead of pressing what is under it.
bool Runtime::grabThumb(float x, float y) {
  for (int i : hitChain(x, y)) {
    const Node& n = nodes_[i];
    if (n.kind != Kind::Scroll || n.style.key.empty()) continue;
    const Placement& p = places_[i];
    Rect thumb = ScrollThumb(n);
    Rect onScreen{p.scale * thumb.x + p.tx, p.scale * thumb.y + p.ty, p.scale * thumb.w,
                  p.scale * thumb.h};
    if (!onScreen.Contains(x, y)) continue;
    thumbDrag_ = {n.style.key, y, n.scrollY, ScrollPerThumbPixel(n) / p.scale};
    return true;
  }
  return false;
}

void Runtime::applyEvents(const FrameInput& input) {
  auto keyOf = [&](int i) { return i >= 0 ? nodes_[i].style.key : std::string(); };
  auto over = [&](const std::string& key, float x, float y) {
    for (int i : hitChain(x, y))
      if (nodes_[i].style.key == key) return true;
    return false;
  };
  for (const InputEvent& ev : input.events) {
    switch (ev.kind) {
      case InputEvent::Move:
        pointerX_ = ev.x, pointerY_ = ev.y, pointerInside_ = true;
        if (!thumbDrag_.key.empty())  // clamped by the next layout
          keyState(thumbDrag_.key).scrollY = std::max(
              0.0f, thumbDrag_.startOffset + (ev.y - thumbDrag_.startY) * thumbDrag_.perPixel);
        break;
      case InputEvent::Leave:
        pointerInside_ = false;
        break;
      case InputEvent::Cancel:
        pressedKey_.clear();
        secondaryPressedKey_.clear();
        thumbDrag_.key.clear();
        break;
      case InputEvent::Press: {
        pointerX_ = ev.x, pointerY_ = ev.y, pointerInside_ = true;
        pointerMods_ = ev.mods;
        pressFocus(ev.x, ev.y);
        std::string key = keyOf(pressTarget(ev.x, ev.y));
        presses_.push_back({ev.button, ev.x, ev.y, key});
        if (ev.button == Button::Primary && grabThumb(ev.x, ev.y)) break;
        if (ev.button == Button::Primary) pressedKey_ = key;
        if (ev.button == Button::Secondary) secondaryPressedKey_ = key;
        break;
      }
      case InputEvent::Release: {
        pointerX_ = ev.x, pointerY_ = ev.y;
        pointerMods_ = ev.mods;
        if (ev.button == Button::Primary) thumbDrag_.key.clear();
        std::string& held = ev.button == Button::Primary ? pressedKey_ : secondaryPressedKey_;
        auto& clicks = ev.button == Button::Primary ? clicked_ : secondaryClicked_;
        if (ev.button != Button::Middle && !held.empty() && over(held, ev.x, ev.y))
          clicks.insert(held);
        if (ev.button != Button::Middle) held.clear();
        break;
      }
      case InputEvent::Wheel: {
        pointerX_ = ev.x, pointerY_ = ev.y, pointerInside_ = true;
        int target = scrollTarget(ev.x, ev.y);
        if (target < 0) break;
        const Node& n = nodes_[target];
        float& offset = keyState(n.style.key).scrollY;
        const float dy = ev.steps ? ev.dy * std::pow(std::max(1.0f, n.rect.h), 2.0f / 3) : ev.dy;
        offset = std::clamp(offset + dy, 0.0f, n.contentH - n.rect.h);
        break;
      }
      case InputEvent::KeyDown:
        keyPresses_.push_back({ev.key, ev.mods, false});
        if (!(ev.mods & (Ctrl | Alt | Super))) focus_.visible = true;
        break;
      case InputEvent::Drop:
        dropped_.insert(dropped_.end(), ev.paths.begin(), ev.paths.end());
        break;
    }
  }
}

// The tooltip under the pointer in the layout last placed; none while a press is held.
std::string Runtime::tipUnderPointer() const {
  if (!pointerInside_ || !pressedKey_.empty() || !secondaryPressedKey_.empty()) return {};
  const std::vector<int> chain = hitChain(pointerX_, pointerY_);
  // A tooltip given by the view says more than the cut text under it.
  for (int i : chain)
    if (!nodes_[i].style.tooltip.empty()) return nodes_[i].style.tooltip;
  if (!chain.empty() && cutText(nodes_[chain.front()])) return nodes_[chain.front()].text;
  return {};
}

// Follows the tooltip under the pointer in the previous layout; a press hides it until the
// pointer reaches another element with a tooltip.
void Runtime::followTip(bool pressed) {
  std::string text = tipUnderPointer();
  if (text != tip_.text) tip_ = {std::move(text), now_, 0, 0, false};
  if (now_ < tip_.since + kTooltipDelay) tip_.x = pointerX_, tip_.y = pointerY_;
  if (pressed) tip_.dismissed = true;
}

void Runtime::place() {
  places_.swap(previousPlaces_);
  paintOrder_.swap(previousPaintOrder_);
  places_.assign(nodes_.size(), {});
  for (size_t i = 0; i < nodes_.size(); ++i) {
    Node& n = nodes_[i];
    Placement& p = places_[i];
    Placement base;
    base.childClip = kEverywhere;
    const Placement& parent = n.parent >= 0 ? places_[n.parent] : base;
    p.scale = parent.scale, p.tx = parent.tx, p.ty = parent.ty;
    const Style& s = n.style;
    if (s.dx != 0 || s.dy != 0 || s.scale != 1) {
      float cx = n.rect.x + n.rect.w / 2, cy = n.rect.y + n.rect.h / 2;
      float ox = cx + s.dx - s.scale * cx, oy = cy + s.dy - s.scale * cy;
      p.tx = parent.scale * ox + parent.tx;
      p.ty = parent.scale * oy + parent.ty;
      p.scale = parent.scale * s.scale;
    }
    p.screen = {p.scale * n.rect.x + p.tx, p.scale * n.rect.y + p.ty, p.scale * n.rect.w,
                p.scale * n.rect.h};
    p.clip = parent.childClip;
    p.childClip = s.clip || n.kind == Kind::Scroll ? Intersect(p.clip, p.screen) : p.clip;
    p.hittable = parent.hittable && !s.passThrough;
    p.enabled = parent.enabled && !s.disabled;
    if (parent.enabled && !p.enabled) n.style.opacity *= kDisabledOpacity;
  }
  paintOrder_.clear();
  if (!nodes_.empty()) collectPaintOrder(nodes_, 0, paintOrder_);
}

// Where a node can leave paint: its box, its outer shadows, and a little for antialiased edges
// and glyphs, within its clip.
Rect paintReach(const Node& n, const Rect& screen, const Rect& clip, float scale) {
  float by = 2;
  for (const Shadow& sh : n.style.shadows) {
    if (sh.inset) continue;
    by =
        std::max(by, std::ceil(sh.blur * 1.5f) + 3 + sh.spread + std::fabs(sh.x) + std::fabs(sh.y));
  }
  return Intersect(Grown(screen, by * scale), clip);
}

// Where a scroll area's scrollbar thumb can leave paint; empty without one.
Rect thumbReach(const Node& n, const Rect& screen, const Rect& clip, float scale) {
  const Rect thumb = ScrollThumb(n);
  if (thumb.Empty()) return {};
  const Rect onScreen{screen.x + (thumb.x - n.rect.x) * scale,
                      screen.y + (thumb.y - n.rect.y) * scale, thumb.w * scale, thumb.h * scale};
  return Intersect(Grown(onScreen, 2 * scale), clip);
}

// The part of the window a frame must repaint: everything, unless the window, the input and the
// tree's shape are those of the last painted frame, in which case only what changed or spins,
// where it was and where it is now. Glass with such a change painted beneath it is repainted
// whole, with the margin its blur reads from, and blurred anew; other glass keeps its last blur.
std::optional<Rect> Runtime::frameDamage(const NodeList& previous, const FrameInput& input,
                                         double scale, cairo_surface_t* target) {
  reblur_.clear();
  if (!painted_.target || painted_.target != target || painted_.scale != scale ||
      painted_.window.w != window_.w || painted_.window.h != window_.h || !(painted_.env == env_) ||
      !input.events.empty() || previous.size() != nodes_.size() ||
      previousPlaces_.size() != places_.size() || previousPaintOrder_ != paintOrder_)
    return std::nullopt;
  std::vector<Rect> changed(nodes_.size());
  // A subtree whose opacity changed paints anew, though its own nodes did not change.
  std::vector<char> fading(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node &was = previous[i], &is = nodes_[i];
    if (was.kind != is.kind || was.parent != is.parent || was.first != is.first ||
        was.next != is.next)
      return std::nullopt;
    const Placement &placedWas = previousPlaces_[i], &placed = places_[i];
    fading[i] = was.style.opacity != is.style.opacity || (is.parent >= 0 && fading[is.parent]);
    const bool moved = !(placedWas.screen == placed.screen) || !(placedWas.clip == placed.clip) ||
                       placedWas.scale != placed.scale;
    if (is.kind == Kind::Spinner || fading[i] || moved || !samePaintButScrollbar(was, is))
      changed[i] = Unite(paintReach(was, placedWas.screen, placedWas.clip, placedWas.scale),
                         paintReach(is, placed.screen, placed.clip, placed.scale));
    else if (was.contentH != is.contentH)  // a list that grew: its content did not move
      changed[i] = Unite(thumbReach(was, placedWas.screen, placedWas.clip, placedWas.scale),
                         thumbReach(is, placed.screen, placed.clip, placed.scale));
  }
  damage_.Clear();
  DamageRegion beneath;  // changes painted before the glass at hand
  const Rect window{0, 0, window_.w, window_.h};
  for (int i : paintOrder_) {
    const Rect& own = changed[i];
    const Glass* glass = nodes_[i].style.glass ? &*nodes_[i].style.glass : nullptr;
    if (glass) {
      const Rect reach = Grown(places_[i].screen, glass->blur * places_[i].scale + 2);
      if (!own.Empty() || beneath.Overlaps(reach)) {
        damage_.Add(Intersect(reach, window));
        reblur_.push_back(i);
      }
    }
    if (own.Empty()) continue;
    damage_.Add(Intersect(own, window));
    beneath.Add(own);
  }
  skipUndamaged();
  return damage_.Bounds();
}

// Marks the subtrees that paint nothing inside the damage, so that a partial frame passes them
// by; a subtree's reach is the union of its nodes' reach, within their clips.
void Runtime::skipUndamaged() {
  std::vector<Rect> reach(nodes_.size());
  for (size_t i = 0; i < nodes_.size(); ++i)
    reach[i] = paintReach(nodes_[i], places_[i].screen, places_[i].clip, places_[i].scale);
  for (size_t i = nodes_.size(); i-- > 1;) {
    const int parent = nodes_[i].parent;
    if (parent >= 0) reach[parent] = Unite(reach[parent], reach[i]);
  }
  skip_.assign(nodes_.size(), 0);
  for (size_t i = 0; i < nodes_.size(); ++i) skip_[i] = !damage_.Overlaps(reach[i]);
}

void Runtime::forgetUnseen() {
  auto staleAfter = [this](double seconds) {
    return [this, seconds](const auto& entry) {
      return entry.second.frame + 1 < frame_ && now_ - entry.second.seen > seconds;
    };
  };
  std::erase_if(keys_, staleAfter(kKeepStateSeconds));
  std::erase_if(animations_, staleAfter(kForgetAnimationSeconds));
}

FrameResult Runtime::Frame(const FrameInput& input, double now, Extent window, double scale,
                           cairo_surface_t* target) {
  build(input, now, window, scale);
  return finish(input, target);
}

// Input against the last layout, then the views build the new tree.
void Runtime::build(const FrameInput& input, double now, Extent window, double scale) {
  ++frame_;
  now_ = now;
  env_ = input.env;
  window_ = window;
  scale_ = scale;
  clicked_.clear();
  secondaryClicked_.clear();
  activated_.clear();
  keyPresses_.clear();
  dropped_.clear();
  animating_ = false;
  animated_ = false;
  presses_.clear();
  wakeAt_ = std::numeric_limits<double>::infinity();
  windowAction_ = WindowAction::None;
  clipboard_.reset();
  modalShown_ = false;
  rectsRead_.clear();
  for (const Node& n : nodes_) modalShown_ = modalShown_ || n.style.modal;
  popupShown_ = std::exchange(popupOpen_, false);

  assisted_ = !queuedPresses_.empty() || !queuedValues_.empty();
  takeActions();
  applyEvents(input);
  hovered_.clear();
  if (pointerInside_) {
    // While a press is held, only the pressed element and its ancestors look hovered.
    bool open = pressedKey_.empty();
    for (int i : hitChain(pointerX_, pointerY_)) {
      const std::string& key = nodes_[i].style.key;
      open = open || key == pressedKey_;
      if (open && !key.empty() && places_[i].enabled) hovered_.insert(key);
    }
  }
  followTip(!presses_.empty());

  // The tree is built into last frame's spare blocks: fresh ones each frame cost page faults
  // once they outgrow malloc's arena (a few hundred nodes).
  NodeList& built = spareNodes_;
  Node& root = built.emplace_back();
  root.style.width = root.style.height = Fill;
  root.style.color = Color{0, 0, 0, 255};
  {
    Ui ui(*this, built);
    view_(ui);
    BuildTooltip(ui);
    focusRing_ = ui.CurrentTheme().accent;
  }
  nodes_.swap(built);
  for (Node& n : nodes_)
    n.color = n.style.color ? *n.style.color : n.parent >= 0 ? nodes_[n.parent].color : Color{};
  text_.SetScale(env_.textScale);
}

// Layout, places, focus, semantics and painting of the tree just built.
FrameResult Runtime::finish(const FrameInput& input, cairo_surface_t* target) {
  const Extent window = window_;
  const double scale = scale_;
  Layout(nodes_, window, text_);
  byKey_.clear();
  duplicateKeys_.clear();
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    if (n.style.key.empty()) continue;
    if (!byKey_.try_emplace(n.style.key, static_cast<int>(i)).second)
      duplicateKeys_.push_back(n.style.key);
    if (n.kind == Kind::Scroll) keyState(n.style.key).scrollY = n.scrollY;
  }
  assert(duplicateKeys_.empty() && "a key named two elements in one frame");
  place();
  settleFocus();
  describeFrame();

  std::optional<Rect> damage = frameDamage(spareNodes_, input, scale, target);
  spareNodes_.clear();
  if (!target) painted_.target = nullptr;
  if (target && (!damage || damage->w > 0)) {
    cairo_t* cr = cairo_create(target);
    if (damage) {  // whole device pixels, so that nothing half-cleared stays behind
      for (const Rect& d : damage_.Rects()) {
        double x0 = std::floor(d.x * scale), y0 = std::floor(d.y * scale);
        cairo_rectangle(cr, x0, y0, std::ceil((d.x + d.w) * scale) - x0,
                        std::ceil((d.y + d.h) * scale) - y0);
      }
      cairo_clip(cr);
    }
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_paint(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    cairo_scale(cr, scale, scale);
    painter_.Paint(cr, nodes_, text_, now_, damage.has_value(), reblur_, damage ? &skip_ : nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(target);
    painted_ = {target, scale, window_, env_};
  }
  text_.Trim();
  forgetUnseen();

  // State changed by a click, key or drag is read by elements built earlier in the same
  // frame: one more frame shows it.
  const bool dragged = !pressedKey_.empty() || !thumbDrag_.key.empty();
  bool acted = std::any_of(input.events.begin(), input.events.end(), [&](const InputEvent& ev) {
    return (ev.kind == InputEvent::Move && dragged) ||
           (ev.kind != InputEvent::Move && ev.kind != InputEvent::Leave &&
            ev.kind != InputEvent::Cancel);
  });
  catchUpFrames_ = viewsReadStalePlaces() ? catchUpFrames_ + 1 : 0;
  const bool behind = catchUpFrames_ > 0 && catchUpFrames_ <= kMaxCatchUpFrames;
  FrameResult result;
  // An element that changed its tooltip under a resting pointer (a Start button that became
  // Stop) is followed on the next frame, not left showing its old words.
  const bool tipChanged = tipUnderPointer() != tip_.text;
  result.wantsFrame = animating_ || acted || assisted_ || behind || tipChanged;
  result.window = windowAction_;
  result.edge = windowEdge_;
  result.clipboard = std::move(clipboard_);
  clipboard_.reset();
  result.repaintedAll = !damage;
  result.damage = damage.value_or(Rect{0, 0, window.w, window.h});
  result.onlySpinners = animating_ && !animated_ && !acted && !behind;
  if (wakeAt_ != std::numeric_limits<double>::infinity())
    result.wakeIn = std::max(0.0, wakeAt_ - now_);
  if (pointerInside_) {
    for (int i : hitChain(pointerX_, pointerY_)) {
      const Style& s = nodes_[i].style;
      if (s.cursor || s.pressable) {
        result.cursor = places_[i].enabled ? s.cursor.value_or(Cursor::Pointer) : Cursor::Default;
        break;
      }
    }
  }
  return result;
}

}  // namespace tavrin::ui
