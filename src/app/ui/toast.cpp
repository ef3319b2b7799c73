// Toast: a pill with the kind's icon and the message, centred in the command bar's free space.
#include "app/ui/toast.h"

#include "app/app.h"
#include "app/ui/icons.h"

namespace tavrin::app {

using namespace ui;

namespace {

// Shows the app's current toast message as a pill inside a slot that is built on every frame. The
// message, its kind and the undo offer are read from App, and the hover state is written back to
// it. The kind picks an icon and colour, and the undo button is added only when the app offers it.
struct ToastLook {
  // Points into the shared icon set instead of copying the icon, so it is never null here and owns
  // nothing.
  const SvgIcon* icon;
  Color color;
};

// Info leaves the switch and takes the final return, which also gives any unexpected value a valid
// look.
ToastLook lookOf(ToastKind kind, const SurfacePalette& p) {
  switch (kind) {
    case ToastKind::Success:
      return {&Icons().iconCheck, p.Success};
    case ToastKind::Failure:
      return {&Icons().iconAlert, p.Danger};
    case ToastKind::Info:
      break;
  }
  return {&Icons().iconInfo, p.Accent};
}

void undoButton(App& app, Ui& ui, const SurfacePalette& p) {
  const std::string& label = app.tr->T("Toast_Undo");
  El undo = Pressable(
      ui,
      {.key = "toast-undo-btn", .shrink = false, .padding = {2, 8}, .radius = 6, .label = label});
  undo.style().fill = undo.pressed()   ? p.SubtlePressed
                      : undo.hovered() ? p.SubtleHover
                                       : kTransparent;
  undo.Add([&] { Text(ui, label, {.color = p.Accent, .fontSize = 12.5, .weight = 600}); });
  // The same call as the workspace's Ctrl+Z, so both routes undo alike.
  if (undo.clicked()) app.UndoRemoval();
}

}  // namespace

void buildToastBanner(App& app, Ui& ui, const SurfacePalette& p) {
  // The slot stays when empty, so the bar's layout does not move when a toast comes or goes.
  Row(ui,
      {.key = "toast",
       .height = 32,
       .grow = 1,
       .minWidth = 0,
       .padding = {0, 12},
       .justify = Center,
       .align = Center,
       .passThroughSelf = true},
      [&] {
        if (app.toastMsg.empty()) {
          // With no message there is no pill to ask, so the flag is cleared here; otherwise a
          // toast that went away under the pointer would leave it set.
          app.toastHovered = false;
          return;
        }
        const ToastLook look = lookOf(app.toastKind, p);
        El pill = Row(ui,
                      {.key = "toast-pill",
                       .minWidth = 0,
                       .padding = {7, 14, 7, 12},
                       .gap = 7,
                       .align = Center,
                       .border = {1, p.DialogBorder},
                       .radius = 999,
                       .glass = Glass{.tint = p.IslandTint},
                       .label = app.toastMsg},
                      [&] {
                        Icon(ui, *look.icon,
                             {.key = "toast-icon",
                              .width = 14,
                              .height = 14,
                              .shrink = false,
                              .color = look.color});
                        // A long message gives way first: the text may shrink to nothing and ends
                        // in an ellipsis, while the icon and the undo button refuse to shrink.
                        Text(ui, app.toastMsg,
                             {.key = "toast-text",
                              .minWidth = 0,
                              .color = p.Text,
                              .fontSize = 12.5,
                              .weight = 600,
                              .ellipsis = true});
                        if (app.toastOffersUndo) undoButton(app, ui, p);
                      });
        // The semantic record can be null, hence the test; the alert role marks the pill as a
        // message to be announced.
        if (Semantics* s = pill.semantic()) s->role = Role::Alert;
        // Read while pointed at: the toast stays until the pointer leaves.
        app.toastHovered = pill.hovered();
      });
}

}  // namespace tavrin::app
