/*
 * Tests a saved rectangle against each monitor and returns it untouched once one shows enough of
 * its top edge. Otherwise the monitor nearest the window's centre is chosen, and the size is cut
 * before the position is pushed inside.
 */
#include "shell/window_placement.h"

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tavrin::shell {
namespace {

int overlap(int a0, int a1, int b0, int b1) {
  return std::max(0, std::min(a1, b1) - std::max(a0, b0));
}

bool reachable(const WindowBounds& w, const WindowBounds& m) {
  const int band = std::min(w.height, kReachableHeight);
  // A window smaller than the limits must show fully in that direction: 50 wide needs 50, not 64.
  // Overlaps are not added up across monitors.
  return overlap(w.x, w.x + w.width, m.x, m.x + m.width) >= std::min(w.width, kReachableWidth) &&
         overlap(w.y, w.y + band, m.y, m.y + m.height) >= band;
}

// Squared distance between the window's centre and the monitor's rectangle.
int64_t distance(const WindowBounds& w, const WindowBounds& m) {
  // Widened before adding, so that neither the sums nor the squares below overflow int.
  const int64_t cx = int64_t{w.x} + w.width / 2, cy = int64_t{w.y} + w.height / 2;
  const int64_t dx = cx < m.x ? m.x - cx : cx > m.x + m.width ? cx - (m.x + m.width) : 0;
  const int64_t dy = cy < m.y ? m.y - cy : cy > m.y + m.height ? cy - (m.y + m.height) : 0;
  return dx * dx + dy * dy;
}

}  // namespace

WindowBounds PlaceOnMonitors(WindowBounds saved, const std::vector<WindowBounds>& monitors) {
  if (monitors.empty()) return saved;
  for (const WindowBounds& m : monitors) {
    if (reachable(saved, m)) return saved;
  }
  const WindowBounds* nearest = &monitors.front();
  int64_t best = std::numeric_limits<int64_t>::max();
  for (const WindowBounds& m : monitors) {
    if (const int64_t d = distance(saved, m); d < best) {
      best = d;
      nearest = &m;
    }
  }
  const WindowBounds& m = *nearest;
  WindowBounds placed = saved;
  placed.width = std::min(saved.width, m.width);
  placed.height = std::min(saved.height, m.height);
  // Needs the cut width: std::clamp requires its upper bound not to lie below the lower one.
  placed.x = std::clamp(saved.x, m.x, m.x + m.width - placed.width);
  placed.y = std::clamp(saved.y, m.y, m.y + m.height - placed.height);
  return placed;
}

}  // namespace tavrin::shell
