// Floating placement (place.h).
#include "toolkit/place.h"

#include <algorithm>

namespace tavrin::ui {
namespace {
constexpr float kWindowEdge = 4;  // kept free between a floating element and the window edge
}

bool PlaceInWindow(Ui& ui, El& e, float x, float y, float aboveY) {
  Rect last = e.rect();
  Style& s = e.style();
  s.absolute = true;
  if (last.w <= 0 || last.h <= 0) {
    s.left = x - s.margin.left;
    s.top = y - s.margin.top;
    // Hidden and deaf to the pointer until its size is known.
    s.opacity = 0;
    s.passThrough = true;
    ui.RequestFrame();
    return false;
  }
  Extent window = ui.Window();
  // The inner max keeps the clamp's bounds in order: a popup 300 wide in a window of 200 gets 4.
  float left = std::clamp(x, kWindowEdge, std::max(kWindowEdge, window.w - last.w - kWindowEdge));
  float top = y;
  bool roomBelow = top + last.h <= window.h - kWindowEdge;
  // Flips only if it fits above; otherwise the clamp below moves it up over the anchor.
  if (!roomBelow && aboveY - last.h >= kWindowEdge) top = aboveY - last.h;
  top = std::clamp(top, kWindowEdge, std::max(kWindowEdge, window.h - last.h - kWindowEdge));
  s.left = left - s.margin.left;
  s.top = top - s.margin.top;
  return true;
}

}  // namespace tavrin::ui
