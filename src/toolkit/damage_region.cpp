// Damage rectangles (damage_region.h).
#include "toolkit/damage_region.h"

#include <algorithm>

namespace tavrin::ui {
namespace {

constexpr size_t kMaxRects = 8;

}  // namespace

void DamageRegion::Add(const Rect& r) {
  if (r.Empty()) return;
  Rect merged = r;
  // A merge can reach rectangles the new one did not: repeat until none meets it.
  for (bool grew = true; grew;) {
    grew = false;
    for (auto it = rects_.begin(); it != rects_.end();) {
      if (ui::Overlaps(*it, merged)) {
        merged = Unite(*it, merged);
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
  return std::any_of(rects_.begin(), rects_.end(),
                     [&](const Rect& d) { return ui::Overlaps(d, r); });
}

Rect DamageRegion::Bounds() const {
  Rect all;
  for (const Rect& r : rects_) all = Unite(all, r);
  return all;
}

}  // namespace tavrin::ui
