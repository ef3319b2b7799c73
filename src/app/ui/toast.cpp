// Toast: a centred pill with a dot and the message, over the page.
#include "app/ui/toast.h"

#include "app/app.h"

namespace tavrin::app {

using namespace ui;

void buildToastBanner(App& app, Ui& ui, const SurfacePalette& p) {
  if (app.toastMsg.empty()) return;
  Row(ui,
      {.key = "toast",
       .width = Fill,
       .justify = Center,
       .absolute = true,
       .top = 92.0f,
       .left = 0.0f,
       .z = 10,
       .passThrough = true},
      [&] {
        El pill =
            Row(ui,
                {.key = "toast-pill",
                 .padding = {7, 16},
                 .gap = 8,
                 .align = Center,
                 .border = {1, p.DialogBorder},
                 .radius = 999,
                 .glass = Glass{.tint = p.IslandTint}},
                [&] {
                  Box(ui, {.width = 7, .height = 7, .fill = p.Success, .radius = 4});
                  Text(ui, app.toastMsg,
                       {.key = "toast-text", .color = p.Text, .fontSize = 12.5, .weight = 600});
                });
        if (Semantics* s = pill.semantic()) s->role = Role::Alert;
      });
}

}  // namespace tavrin::app
