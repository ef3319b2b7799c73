// Easing curves (easing.h): ease-out cubic, and cubic-bezier solved for x by Newton steps.
#include "toolkit/easing.h"

#include <algorithm>
#include <cmath>

namespace tavrin::ui {
namespace {

float bezierAt(float p1, float p2, float s) {
  float u = 1 - s;
  return 3 * u * u * s * p1 + 3 * u * s * s * p2 + s * s * s;
}

float bezierSlope(float p1, float p2, float s) {
  float u = 1 - s;
  return 3 * u * u * p1 + 6 * u * s * (p2 - p1) + 3 * s * s * (1 - p2);
}

// Finds the curve parameter whose x is t: Newton steps, then bisection if they stall.
float solveForX(const Curve& c, float t) {
  float s = t;
  for (int i = 0; i < 8; ++i) {
    float err = bezierAt(c.x1, c.x2, s) - t;
    if (std::fabs(err) < 1e-5f) return s;
    float slope = bezierSlope(c.x1, c.x2, s);
    if (std::fabs(slope) < 1e-6f) break;
    s = std::clamp(s - err / slope, 0.0f, 1.0f);
  }
  float lo = 0, hi = 1;
  s = t;
  for (int i = 0; i < 30; ++i) {
    float x = bezierAt(c.x1, c.x2, s);
    if (std::fabs(x - t) < 1e-6f) break;
    (x < t ? lo : hi) = s;
    s = (lo + hi) / 2;
  }
  return s;
}

}  // namespace

float Ease(const Curve& curve, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  if (t == 0 || t == 1) return t;
  if (!curve.bezier) {
    float u = 1 - t;
    return 1 - u * u * u;
  }
  return bezierAt(curve.y1, curve.y2, solveForX(curve, t));
}

}  // namespace tavrin::ui
