// Tooltip bubble (tooltip.h).
#include "toolkit/tooltip.h"

#include "toolkit/place.h"

namespace tavrin::ui {
namespace {
// Turns the tip under the pointer into a wrapped bubble under the root element, placed around the
// pointer, and keeps it transparent until the delay has run out.
constexpr float kBelowPointer = 20, kAbovePointer = 6, kMaxWidth = 320;
constexpr int kTooltipZ = 3000;
}  // namespace

void BuildTooltip(Ui& ui) {
  const HoverTip& tip = ui.Tip();
  if (tip.text.empty() || tip.dismissed) return;
  double due = tip.since + kTooltipDelay;
  bool shown = ui.Now() >= due;
  // A tip that began at 10.0 is due at 10.5; a frame at 10.2 must ask for this wake, as a resting
  // pointer may bring no other.
  if (!shown) ui.RequestFrameAt(due);
  const Theme& theme = ui.CurrentTheme();
  ui.AtRoot([&] {
    El bubble = Box(ui, {.key = "toolkit-tooltip",
                         .maxWidth = kMaxWidth,
                         .padding = {5, 8, 6, 8},
                         .fill = theme.tooltipFill,
                         .color = theme.tooltipText,
                         .border = {1, theme.tooltipBorder},
                         .radius = 4,
                         .shadows = {{0, 4, 12, 0, Hex("#00000026")}},
                         .z = kTooltipZ,
                         .passThrough = true});
    bubble.Add([&] {
      Text(ui, tip.text, {.minWidth = 0, .fontSize = 12, .wrap = true, .lineHeight = 1.3f});
    });
    // With the pointer at y 100, the two edges offered are 120 below it and 94 above it.
    bool placed = PlaceInWindow(ui, bubble, tip.x, tip.y + kBelowPointer, tip.y - kAbovePointer);
    if (placed && !shown) bubble.style().opacity = 0;
  });
}

}  // namespace tavrin::ui
