#pragma once
// Placement of floating elements (popups, tooltips) built at the root: the element's size is
// known from the previous frame, so it is placed at (x, y), flipped to end at aboveY when
// there is no room below, and moved to stay inside the window.
//   El popup = Column(ui, {.key = "menu-popup"});
//   PlaceInWindow(ui, popup, trigger.x, trigger.y + trigger.h, trigger.y);
// On the first frame its size is unknown: it is laid out invisibly and one more frame is
// asked for. Coordinates are the element's box, margins excluded.

#include "toolkit/ui.h"

namespace tavrin::ui {

// Returns false while the size is still unknown (the element is hidden this frame).
bool PlaceInWindow(Ui& ui, El& e, float x, float y, float aboveY);

}  // namespace tavrin::ui
