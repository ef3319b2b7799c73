#pragma once
// Window drag region (a custom title bar): pressing on it and moving the pointer moves the
// window, a double-click toggles maximise. The toolkit only asks (FrameResult::window); the
// host's window manager does it. Pressable children (caption buttons) keep their presses.
//   DragRegion(ui, {.key = "title-bar", .width = Fill, .height = 36}, [&] { ... });

#include "toolkit/ui.h"

namespace tavrin::ui {

inline constexpr double kDoubleClickSeconds = 0.4;
inline constexpr float kDoubleClickDistance = 4, kDragThreshold = 3;

El DragRegion(Ui& ui, Style style);  // a row; the style needs a key

template <typename F>
El DragRegion(Ui& ui, Style style, F&& children) {
  return With(DragRegion(ui, std::move(style)), children);
}

}  // namespace tavrin::ui
