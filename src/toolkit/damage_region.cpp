// Damage rectangles (damage_region.h).
#include "toolkit/damage_region.h"

#include <algorithm>

namespace tavrin::ui {
namespace {

constexpr size_t kMaxRects = 8;

bool meet(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Rect bounds(const Rect& a, const Rect& b) {
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

}  // namespace

void DamageRegion::Add(const Rect& r) {
  if (r.w <= 0 || r.h <= 0) return;
  Rect merged = r;
  // A merge can reach rectangles the new one did not: repeat until none meets it.
  for (bool grew = true; grew;) {
    grew = false;
    for (auto it = rects_.begin(); it != rects_.end();) {
      if (meet(*it, merged)) {
        merged = bounds(*it, merged);
        it = rects_.erase(it);
        grew = true;
      } else {
        ++it;
      }
    }
  }
  rects_.push_back(merged);
  if (rects_.size() > kMaxRects) rects_ = {Bounds()};
}

bool DamageRegion::Overlaps(const Rect& r) const {
  return std::any_of(rects_.begin(), rects_.end(), [&](const Rect& d) { return meet(d, r); });
}

Rect DamageRegion::Bounds() const {
  Rect all;
  for (const Rect& r : rects_) all = all.w <= 0 ? r : bounds(all, r);
  return all;
}

}  // namespace tavrin::ui
