#pragma once
// The window's minimise, maximise and close buttons, drawn over the views' own title bar in the
// order and on the side the desktop's gtk-decoration-layout names:
//   CaptionLayout layout = ParseDecorationLayout("icon:minimize,maximize,close");
//   ui::CaptionMetrics caption = CaptionMetricsFor(layout, 40);   // what the views keep clear
//   BuildCaptionButtons(ui, layout, 40, maximized, names);   // clicks ask the window manager
// Entries other than the three buttons (menu, appmenu, icon, spacer) take no room.

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/ui.h"

namespace tavrin::shell {

enum class CaptionButton { Minimize, Maximize, Close };

// What a screen reader calls each button; the program names them in its own language.
struct CaptionNames {
  std::string minimize = "Minimize", maximize = "Maximize", restore = "Restore Down",
              close = "Close";
};

struct CaptionLayout {
  std::vector<CaptionButton> left, right;
  bool operator==(const CaptionLayout&) const = default;
};

CaptionLayout ParseDecorationLayout(std::string_view layout);
ui::CaptionMetrics CaptionMetricsFor(const CaptionLayout& layout, float height);

// Builds the buttons at the top corners of the window; a click requests the window action.
void BuildCaptionButtons(ui::Ui& ui, const CaptionLayout& layout, float height, bool maximized,
                         const CaptionNames& names = {});

}  // namespace tavrin::shell
