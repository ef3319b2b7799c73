// Keyboard focus (focus.h): presses, scopes, requests, the Tab order, the ring, and scrolling
// the focused element into view.
#include <algorithm>

#include "toolkit/runtime.h"

namespace tavrin::ui {

bool Runtime::focusable(int i, int scope) const {
  const Node& n = nodes_[i];
  if (!n.style.focusable || n.style.key.empty() || !places_[i].hittable || !places_[i].enabled)
    return false;
  if (scope < 0) return true;
  for (int k = i; k >= 0; k = nodes_[k].parent)
    if (k == scope) return true;
  return false;
}

int Runtime::focusScopeNode() const {
  if (focus_.stack.empty()) return -1;
  auto it = byKey_.find(focus_.stack.back().key);
  return it == byKey_.end() ? -1 : it->second;
}

// The innermost focusable element under the pointer takes the focus; elsewhere, nothing has it.
void Runtime::pressFocus(float x, float y) {
  focus_.visible = false;
  for (int i : hitChain(x, y))
    if (focusable(i, -1)) {
      focus_.key = nodes_[i].style.key;
      focus_.node = i;
      focus_.live = true;
      return;
    }
  focus_.key.clear();
  focus_.live = false;
}

// The focusable element before where node `at` was, nearest first, else the first after it, so
// that Tab goes on as it would have; none: "".
std::string Runtime::nearestFocusable(int at) const {
  const int scope = focusScopeNode(), n = static_cast<int>(nodes_.size());
  if (at < 0) return {};
  for (int i = std::min(at, n) - 1; i >= 0; --i)
    if (focusable(i, scope)) return nodes_[i].style.key;
  for (int i = at; i < n; ++i)
    if (focusable(i, scope)) return nodes_[i].style.key;
  return {};
}

// A scope that went gives the focus back to what had it before, unless it went on to
// something that is still there; a scope that came takes the focus to its first element.
// When what had it is gone too (a choice in a dialog removed the control that opened it), its
// nearest neighbour takes the focus instead of nothing.
void Runtime::settleFocusScopes() {
  std::vector<int> present;
  for (int i : focus_.scopes)
    if (places_[i].hittable && !nodes_[i].style.key.empty()) present.push_back(i);
  auto isPresent = [&](const std::string& key) {
    return std::any_of(present.begin(), present.end(),
                       [&](int i) { return nodes_[i].style.key == key; });
  };
  while (!focus_.stack.empty() && !isPresent(focus_.stack.back().key)) {
    const Focus::Scope gone = std::move(focus_.stack.back());
    focus_.stack.pop_back();
    auto stillThere = [&](const std::string& key) {
      auto it = byKey_.find(key);
      return it != byKey_.end() && focusable(it->second, focusScopeNode());
    };
    if (stillThere(focus_.key)) continue;
    focus_.key = gone.returnTo;
    if (!gone.returnTo.empty() && !stillThere(gone.returnTo))
      focus_.key = nearestFocusable(gone.returnNode);
  }
  std::erase_if(focus_.stack, [&](const Focus::Scope& s) { return !isPresent(s.key); });
  for (int i : present) {
    const std::string& key = nodes_[i].style.key;
    if (std::any_of(focus_.stack.begin(), focus_.stack.end(),
                    [&](const Focus::Scope& s) { return s.key == key; }))
      continue;
    focus_.stack.push_back({key, focus_.key, focus_.node});
    for (size_t j = i + 1; j < nodes_.size(); ++j)
      if (focusable(static_cast<int>(j), i)) {
        focus_.key = nodes_[j].style.key;
        break;
      }
  }
}

// To the next (or previous) focusable element in build order, around the end; from where the
// focused element is, or was when it went.
void Runtime::moveFocus(bool forward) {
  const int scope = focusScopeNode(), n = static_cast<int>(nodes_.size());
  auto it = byKey_.find(focus_.key);
  int from = it != byKey_.end() ? it->second : focus_.node;
  if (from < 0 || from >= n) from = forward ? -1 : n;
  for (int step = 1; step <= n; ++step) {
    int i = ((forward ? from + step : from - step) % n + n) % n;
    if (focusable(i, scope)) {
      focus_.key = nodes_[i].style.key;
      return;
    }
  }
}

// The nearest scroll area around the focused element scrolls (in the next frame) just enough
// to show it with its ring.
void Runtime::revealFocused() {
  const Rect r = Grown(nodes_[focus_.node].rect, kFocusRingWidth);
  for (int k = nodes_[focus_.node].parent; k >= 0; k = nodes_[k].parent) {
    const Node& s = nodes_[k];
    if (s.kind != Kind::Scroll || s.style.key.empty()) continue;
    float by = 0;
    if (r.y < s.rect.y)
      by = r.y - s.rect.y;
    else if (r.y + r.h > s.rect.y + s.rect.h)
      by = std::min(r.y + r.h - (s.rect.y + s.rect.h), r.y - s.rect.y);
    if (by != 0)
      keyState(s.style.key).scrollY =
          std::clamp(s.scrollY + by, 0.0f, std::max(0.0f, s.contentH - s.rect.h));
    return;
  }
}

void Runtime::settleFocus() {
  settleFocusScopes();
  const int scope = focusScopeNode();
  bool moved = false;
  // The keyboard's element went (a choice removed it): a neighbour takes the ring, not nothing.
  if (focus_.visible && !focus_.key.empty() && !byKey_.contains(focus_.key) && !focus_.request)
    focus_.key = nearestFocusable(focus_.node);
  if (focus_.request) {
    auto it = byKey_.find(*focus_.request);
    if (it != byKey_.end() && focusable(it->second, scope)) focus_.key = *focus_.request;
    moved = true;
    focus_.request.reset();
  }
  for (KeyPress& press : keyPresses_)
    if (!press.used && press.key == Key::Tab && (press.mods == NoMods || press.mods == Shift)) {
      press.used = moved = true;
      focus_.visible = true;
      moveFocus(press.mods == NoMods);
    }
  auto it = byKey_.find(focus_.key);
  focus_.live = it != byKey_.end() && focusable(it->second, scope);
  if (it != byKey_.end()) focus_.node = it->second;
  if (focus_.live && moved) revealFocused();
  if (focus_.live && focus_.visible) {
    int ring = focus_.node;  // or a part of it that asked for the ring
    for (int k = focus_.ringOn; k >= 0; k = nodes_[k].parent)
      if (k == focus_.node) ring = focus_.ringOn;
    nodes_[ring].style.shadows.push_back({0, 0, 0, kFocusRingWidth, focusRing_});
  }
  focus_.scopes.clear();
  focus_.ringOn = -1;
  focus_.activationTaken = false;
}

}  // namespace tavrin::ui
