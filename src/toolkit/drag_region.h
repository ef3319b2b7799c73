#pragma once
// Window chrome the window manager carries out (the toolkit only asks, FrameResult::window).
// Drag region (a custom title bar): pressing on it and moving the pointer moves the window, a
// double-click (the desktop's time and distance) toggles maximise, a secondary click opens the
// window manager's menu. Pressable children (caption buttons) keep their presses.
//   DragRegion(ui, {.key = "title-bar", .width = Fill, .height = 36}, [&] { ... });
// Resize edge: an element (usually a thin absolute strip or corner) that shows the edge's
// resize cursor and starts the window manager's resize from that edge when pressed.
//   ResizeEdge(ui, {.key = "resize-se", .width = 8, .height = 8, .absolute = true,
//                   .right = 0, .bottom = 0}, WindowEdge::SouthEast);
// Caption buttons call ui.RequestWindow(WindowAction::Minimize / ToggleMaximize / Close).

#include "toolkit/ui.h"

namespace tavrin::ui {

inline constexpr float kDragThreshold = 3;

El DragRegion(Ui& ui, Style style);  // a row; the style needs a key

template <typename F>
El DragRegion(Ui& ui, Style style, F&& children) {
  return With(DragRegion(ui, std::move(style)), children);
}

El ResizeEdge(Ui& ui, Style style, WindowEdge edge);  // a box; the style needs a key
Cursor ResizeCursor(WindowEdge edge);

}  // namespace tavrin::ui
