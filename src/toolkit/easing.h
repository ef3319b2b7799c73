#pragma once
// Easing curves for keyed animations.
//   Ease(kEaseOutCubic, 0.5f)                   -> 1 - (1 - t)^3, the default curve
//   Ease(CubicBezier(0.1, 0.9, 0.2, 1), 0.5f)   -> the CSS cubic-bezier() of those points
// t is clamped to [0, 1]; every curve maps 0 to 0 and 1 to 1.

namespace tavrin::ui {

struct Curve {
  bool bezier = false;
  float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

inline constexpr Curve kEaseOutCubic{};

constexpr Curve CubicBezier(float x1, float y1, float x2, float y2) {
  return {true, x1, y1, x2, y2};
}

float Ease(const Curve& curve, float t);

}  // namespace tavrin::ui
