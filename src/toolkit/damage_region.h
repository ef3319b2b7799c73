#pragma once
// A few rectangles of the window that a frame repaints. Overlapping rectangles merge into their
// bounds, and past a handful everything merges into one, so that a frame that changes many
// places pays for one clip instead of many.

#include <vector>

#include "toolkit/node.h"

namespace tavrin::ui {

class DamageRegion {
 public:
  void Add(const Rect& r);
  bool Overlaps(const Rect& r) const;
  Rect Bounds() const;
  const std::vector<Rect>& Rects() const { return rects_; }
  bool Empty() const { return rects_.empty(); }
  void Clear() { rects_.clear(); }

 private:
  std::vector<Rect> rects_;
};

}  // namespace tavrin::ui
