#pragma once
// Where a restored window may open: a saved position that no current monitor shows (the
// monitor it was on is gone) is moved onto the nearest one, and a size larger than that
// monitor is cut to fit it.
//   WindowBounds b = PlaceOnMonitors({3000, 100, 820, 588}, {{0, 0, 1280, 800}});
//   // b == {460, 100, 820, 588}

#include <vector>

#include "model/window_state.h"

namespace tavrin::shell {

// A window counts as reachable when a monitor shows at least this much of its top edge (where
// the title bar is), so it can still be grabbed and moved.
inline constexpr int kReachableWidth = 64, kReachableHeight = 40;

WindowBounds PlaceOnMonitors(WindowBounds saved, const std::vector<WindowBounds>& monitors);

}  // namespace tavrin::shell
