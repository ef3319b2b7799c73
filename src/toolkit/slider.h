#pragma once
// Step slider: a horizontal rail from min to max whose value moves in steps.
//   double effort = app.settings.Effort;
//   if (StepSlider(ui, {.key = "settings-effort-slider", .width = 160, .shrink = false},
//                  effort, {1, 9, 1}))
//     app.settings.Effort = static_cast<int>(std::lround(effort)), Save();
// Dragging the thumb or pressing anywhere on the rail moves the value to the pointer; the
// result is true in every frame in which the value changed, so a drag reports each step. The
// slider takes the focus (a press, Tab); while focused, Left/Down and Right/Up step, Page Down
// and Page Up move a quarter of the range, Home and End go to the ends, and the focus ring is
// drawn around the thumb. The value is shown snapped to the range.
// Colours come from the theme (accent, track, thumb); the style needs a key.

#include "toolkit/ui.h"

namespace tavrin::ui {

struct StepRange {
  double min = 0, max = 1, step = 1;
  double Snap(double v) const;  // to the nearest step from min, within [min, max]
};

bool StepSlider(Ui& ui, Style style, double& value, StepRange range);

}  // namespace tavrin::ui
