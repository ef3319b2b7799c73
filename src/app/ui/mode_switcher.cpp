// Mode switcher: track, thumb with its accent bar, and two segments on top.
#include "app/ui/mode_switcher.h"

#include "app/app.h"
#include "app/ui/icons.h"
#include "toolkit/radio_group.h"

namespace tavrin::app {

using namespace ui;

// Draws a two-way switch in three layers: a track, a sliding thumb, and two pressable segments
// above them. A click inside a segment and a key handled across both end in the same call,
// app.setMode. Nothing is remembered here except the thumb's animated offset; the offset's target
// and the segment colours are read from app.mode on each build. The segments have to exist before
// RadioKeys runs, as it works on their elements.
El buildModeSwitcher(App& app, Ui& ui, const SurfacePalette& p) {
  // A new window starts with the thumb at rest under the current mode.
  float x = ui.Animate("mode-thumb-x", app.mode == ModeRestore ? 36 : 0, 200);
  const Translator& tr = *app.tr;
  // A running batch disables the whole switch, faded as one.
  Style box{.key = "mode-switcher",
            .width = 72,
            .height = 32,
            .shrink = false,
            .disabled = app.isProcessing};
  return Box(ui, std::move(box), [&] {
    Box(ui, {.width = Fill,
             .height = Fill,
             .fill = p.SegmentTrack,
             .border = {1, p.ControlStroke},
             .radius = 6,
             .absolute = true,
             .top = 0.0f,
             .left = 0.0f,
             .z = 0,
             .passThrough = true});
    // The thumb is half of the 72 wide switch, so an offset of 36 puts it exactly under the second
    // segment.
    Box(ui,
        {.key = "mode-thumb",
         .width = 36,
         .height = 32,
         .fill = p.SegmentActive,
         .border = {1, p.ControlElevation},
         .radius = 5,
         .dx = x,
         .absolute = true,
         .top = 0.0f,
         .left = 0.0f,
         .z = 1,
         .passThrough = true},
        [&] {
          // A left of 10 centres the bar: (36 - 16) / 2.
          Box(ui, {.width = 16,
                   .height = 3,
                   .fill = p.Accent,
                   .radius = 1.5,
                   .absolute = true,
                   .bottom = 1.0f,
                   .left = 10.0f});
        });
    Row(ui, {.width = Fill, .height = Fill, .z = 2}, [&] {
      // A braced list is evaluated left to right, so compress is built first and gets index 0. The
      // modes array and the selected index passed to RadioKeys must keep this order.
      std::vector<El> segments = {
          buildModeSegment(app, ui, "seg-compress", ModeCompress, Icons().iconCompressMode,
                           tr.T("Toolbar_CompressTooltip"), p),
          buildModeSegment(app, ui, "seg-restore", ModeRestore, Icons().iconRestoreMode,
                           tr.T("Toolbar_RestoreTooltip"), p)};
      const WorkflowMode modes[] = {ModeCompress, ModeRestore};
      if (std::optional<int> next = RadioKeys(ui, segments, app.mode == ModeRestore ? 1 : 0))
        app.setMode(modes[*next]);
    });
  });
}

El buildModeSegment(App& app, Ui& ui, std::string key, WorkflowMode mode, const SvgIcon& icon,
                    const std::string& tooltip, const SurfacePalette& p) {
  El seg = Pressable(ui, {.key = std::move(key),
                          .width = 36,
                          .height = 32,
                          .justify = Center,
                          .align = Center,
                          .radius = 5,
                          .tooltip = tooltip});
  if (Semantics* s = seg.semantic()) s->role = Role::RadioButton, s->checked = app.mode == mode;
  Color iconColor = p.SegmentTextIdle, fill = kTransparent;
  // The current segment keeps a transparent fill even while hovered or pressed, so the thumb shows
  // through.
  if (app.mode == mode) {
    iconColor = p.SegmentText;  // the thumb lies under it
  } else if (seg.pressed()) {
    iconColor = p.Text, fill = p.SubtlePressed;
  } else if (seg.hovered()) {
    iconColor = p.Text, fill = p.SubtleHover;
  }
  seg.style().fill = fill;
  seg.Add([&] { Icon(ui, icon, {.width = 15, .height = 15, .color = iconColor, .dy = -1}); });
  // There is no test for the current mode, so clicking the active segment calls setMode with the
  // same value.
  if (seg.clicked()) app.setMode(mode);
  return seg;
}

}  // namespace tavrin::app
