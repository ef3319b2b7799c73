#pragma once
// Tooltips: any element with Style::tooltip shows its text in a bubble near the pointer once
// the pointer has stayed on it for kTooltipDelay seconds. Line breaks ("\n") start new lines
// and long lines wrap; the bubble stays inside the window and ignores the pointer. A press
// hides it until the pointer reaches another element with a tooltip. A single line cut short by
// its ellipsis shows its whole text so, unless an element around it has a tooltip of its own.
//   Pressable(ui, {.key = "reveal-1", .tooltip = "Show in file manager"}, ...);
// The runtime calls BuildTooltip after the view, so views never call it themselves. While
// the delay runs, the bubble is laid out invisibly (so its size is known when it shows) and
// the frame result asks the host to wake when it is due.

#include "toolkit/ui.h"

namespace tavrin::ui {

inline constexpr double kTooltipDelay = 0.5;

void BuildTooltip(Ui& ui);

}  // namespace tavrin::ui
