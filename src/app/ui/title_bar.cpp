// Title bar.
#include "app/ui/title_bar.h"

#include <algorithm>

#include "app/app.h"
#include "app/ui/controls.h"
#include "app/ui/icons.h"
#include "toolkit/drag_region.h"

namespace tavrin::app {

using namespace ui;

namespace {

// Slides in from the left and widens its slot while a sub-page is shown.
void backButton(App& app, Ui& ui, const SurfacePalette& p, float t) {
  bool onWorkspace = app.currentView == ViewWorkspace;
  // The fade takes 180 ms against 220 ms for the slide, so on closing the arrow is gone before its
  // slot has shut.
  float shown = ui.Animate("tb-back-op", onWorkspace ? 0 : 1, 180);
  const std::string& tip = app.tr->T("Settings_BackTooltip");
  // Closing, the slot lets the pointer through at once.
  Row(ui,
      {.key = "tb-back-slot",
       .width = 34 * t,
       .height = 28,
       .shrink = false,
       .align = Center,
       // Only while it slides: shown, the button's focus ring reaches past the slot.
       .clip = t < 1,
       .passThrough = onWorkspace},
      [&] {
        El back = subtleIconButton(ui, "tb-back-btn", false, p);
        Style& s = back.style();
        s.width = s.height = 28;
        s.shrink = false;
        s.opacity = shown;
        // Tied to the same t as the slot's width: at t = 0.25 the slot is 8.5 wide and the button
        // sits 9 to the left; at t = 1 it rests at 0.
        s.dx = -12 * (1 - t);
        s.label = s.tooltip = tip;
        back.Add([&] { Icon(ui, Icons().iconBack, {.width = 14, .height = 14, .color = p.Text}); });
        // During the closing slide the button is still built although the workspace is already
        // current, so a click then must not set the view again.
        if (back.clicked() && !onWorkspace) app.setView(ViewWorkspace);
      });
}

}  // namespace

void buildTitleBar(App& app, Ui& ui, const SurfacePalette& p) {
  const CaptionMetrics& caption = ui.Caption();
  // Animated on every frame, even while the button is not built, and handed to backButton so that
  // slot and arrow move together.
  float t = ui.Animate("tb-back-t", app.currentView == ViewWorkspace ? 0 : 1, 220);
  Row(ui,
      {.key = "title-bar",
       .width = Fill,
       .height = std::max(36.0f, caption.height),
       .padding = {0, caption.right, 0, std::max(14.0f, caption.left)},
       .justify = Spread,
       .align = Center,
       .fill = p.ChromeTint},
      [&] {
        Row(ui, {.align = Center}, [&] {
          // Near zero the button is left out altogether, so on the workspace it leaves no
          // invisible target beside the title.
          if (t > 0.005f) backButton(app, ui, p, t);
          DragRegion(ui, {.key = "tb-title", .gap = 8, .align = Center}, [&] {
            if (app.logoBitmap)
              Image(ui, app.logoBitmap, ImageFit::Cover,
                    {.width = 16, .height = 16, .radius = 4, .clip = true});
            Text(ui, app.tr->T("App_Title"),
                 {.key = "tb-title-text", .color = p.Text, .fontSize = 12.5, .weight = 500});
          });
        });
        // Growing over the rest of the row makes the empty part of the bar a drag area as well as
        // the title.
        DragRegion(ui, {.key = "tb-drag", .height = Fill, .grow = 1});
      });
}

}  // namespace tavrin::app
