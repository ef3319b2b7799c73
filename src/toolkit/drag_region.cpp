// Window drag regions and resize edges (drag_region.h).
#include "toolkit/drag_region.h"

#include <cmath>

namespace tavrin::ui {
namespace {

struct DragLocal {
  double lastPress = -1e9;
  float x = 0, y = 0;
  bool moving = false;
};

}  // namespace

El DragRegion(Ui& ui, Style style) {
  style.pressable = true;
  if (!style.cursor) style.cursor = Cursor::Default;
  El region = Row(ui, std::move(style));
  // Window chrome, not a control: a screen reader meets what is inside (the title), if anything.
  if (Semantics* s = region.semantic()) s->role = Role::Presentation;
  const std::string key = ui.NodeAt(region.index()).style.key;
  DragLocal& local = ui.Local<DragLocal>(key + "/drag");
  for (const PointerPress& p : ui.Presses()) {
    if (p.target != key) continue;
    if (p.button == Button::Secondary) {
      ui.RequestWindow(WindowAction::ShowMenu);
      continue;
    }
    if (p.button != Button::Primary) continue;
    bool again = ui.Now() - local.lastPress <= ui.DoubleClickSeconds() &&
                 std::hypot(p.x - local.x, p.y - local.y) <= ui.DoubleClickDistance();
    if (again) {
      ui.RequestWindow(WindowAction::ToggleMaximize);
      local.lastPress = -1e9;
    } else {
      local.lastPress = ui.Now();
    }
    local.x = p.x, local.y = p.y, local.moving = false;
  }
  if (region.interaction().held && !local.moving &&
      std::hypot(ui.PointerX() - local.x, ui.PointerY() - local.y) >= kDragThreshold) {
    local.moving = true;
    local.lastPress = -1e9;  // a move is no first half of a double-click
    ui.RequestWindow(WindowAction::Move);
  }
  return region;
}

Cursor ResizeCursor(WindowEdge edge) {
  return static_cast<Cursor>(static_cast<int>(Cursor::ResizeN) + static_cast<int>(edge));
}

El ResizeEdge(Ui& ui, Style style, WindowEdge edge) {
  style.pressable = true;
  style.cursor = ResizeCursor(edge);
  El handle = Box(ui, std::move(style));
  // The pointer's way to resize; the keyboard's is the window menu. Nothing to read.
  if (Semantics* s = handle.semantic()) s->role = Role::Presentation;
  const std::string& key = ui.NodeAt(handle.index()).style.key;
  for (const PointerPress& p : ui.Presses())
    if (p.button == Button::Primary && p.target == key) ui.RequestResize(edge);
  return handle;
}

}  // namespace tavrin::ui
