// The empty list: a card that invites a drop, and the two pickers.
#include "app/app.h"
#include "app/ui/controls.h"
#include "app/ui/icons.h"
#include "app/ui/task_workspace.h"

namespace tavrin::app {

using namespace ui;

namespace {

// Replaces the padding the shared buttons come with, 14 or 16 at the sides, by one value, so that
// both pickers match. The button arrives by value, yet the caller's copy refers to the same
// element: the caller asks it for the click afterwards.
void pickerButton(Ui& ui, El button, const SvgIcon& icon, const std::string& label) {
  button.style().padding = {7, 16};
  button.Add([&] {
    Icon(ui, icon, {.width = 13, .height = 13, .shrink = false});
    Text(ui, label, {.fontSize = 12.5f});
  });
}

}  // namespace

// The look is worked out anew in each frame from the drag state and the mode. Only the look
// follows the drag: dropped files are not taken in here.
void buildEmptyState(App& app, Ui& ui, const SurfacePalette& p) {
  const bool dragging = ui.FileDragOver();
  const bool restore = app.mode == ModeRestore;
  const Translator& tr = *app.tr;
  const IconSet& icons = Icons();
  Box(ui, {.width = Fill, .height = Fill, .padding = 14, .justify = Center, .align = Center}, [&] {
    // Fills the area inside the 14 padding, so during a drag the highlight covers nearly the whole
    // list, not just the middle.
    Column(ui,
           {.key = "empty-drop-card",
            .width = Fill,
            .height = Fill,
            .padding = 24,
            .justify = Center,
            .align = Center,
            .fill = dragging ? p.DropOverlayBg : kTransparent,
            .border = dragging ? Border{1.5f, p.DropOverlayBord, true} : Border{},
            .radius = 12},
           [&] {
             // The radius of 34 is half the side of 68, which makes the box a circle.
             Box(ui,
                 {.width = 68,
                  .height = 68,
                  .shrink = false,
                  .justify = Center,
                  .align = Center,
                  .fill = dragging ? p.AccentSoft : p.ControlFill,
                  .border = {1, dragging ? p.DropOverlayBord : p.CardBorder},
                  .radius = 34},
                 [&] {
                   // A drag takes precedence over the mode, here and in the title below. The
                   // reference stays valid because the icon set lives until the program ends.
                   const SvgIcon& icon = dragging  ? icons.iconPhoto
                                         : restore ? icons.iconRestoreMode
                                                   : icons.iconCompressMode;
                   Icon(ui, icon, {.width = 26, .height = 26, .color = p.Accent});
                 });
             Text(ui,
                  dragging  ? tr.T("Empty_DropRelease")
                  : restore ? tr.T("Empty_DropRestoreTitle")
                            : tr.T("Empty_DropCompressTitle"),
                  {.key = "empty-title",
                   .margin = {18, 0, 0, 0},
                   .color = dragging ? p.Accent : p.Text,
                   .fontSize = 14,
                   .weight = 600});
             // Follows the mode alone, so during a drag it still tells what will happen to the
             // files.
             Text(ui, restore ? tr.T("Empty_DropRestoreSub") : tr.T("Empty_DropCompressSub"),
                  {.maxWidth = 520,
                   .margin = {6, 0, 0, 0},
                   .justify = Center,
                   .color = p.TextMuted,
                   .fontSize = 12,
                   .wrap = true});
             // Hidden, not removed, while dragging: the card keeps its layout.
             Row(ui,
                 {.key = "empty-buttons",
                  .margin = {20, 0, 0, 0},
                  .gap = 10,
                  .align = Center,
                  .opacity = dragging ? 0.0f : 1.0f,
                  .passThrough = dragging},
                 [&] {
                   // Each button is created, filled and asked for its click in the same frame; the
                   // picker opens from that answer.
                   El folder = secondaryActionButton(ui, "empty-folder-btn", p);
                   pickerButton(ui, folder, icons.iconFolder, tr.T("Empty_ButtonFolder"));
                   if (folder.clicked()) app.PickFolder();
                   El photos = primaryAccentButton(ui, "empty-photos-btn", p);
                   pickerButton(ui, photos, icons.iconCompressMode, tr.T("Empty_ButtonPhotos"));
                   if (photos.clicked()) app.PickFiles();
                 });
           });
  });
}

}  // namespace tavrin::app
