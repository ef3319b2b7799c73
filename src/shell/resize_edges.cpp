/*
 * Frames the window with eight absolutely placed resize areas, four side strips and four corner
 * squares.
 */
#include "shell/resize_edges.h"

#include "toolkit/drag_region.h"

namespace tavrin::shell {

using ui::WindowEdge;

void BuildResizeEdges(ui::Ui& ui, float thickness) {
  // With a thickness of 4 the strips are 4 deep and the corners 8 by 8; the top strip runs from 8
  // after the left edge to 8 before the right.
  const float corner = 2 * thickness, t = thickness;
  auto edge = [&](const char* key, WindowEdge which, ui::Style s) {
    s.key = key;
    s.absolute = true;
    ui::ResizeEdge(ui, std::move(s), which);
  };
  // Sides first, corners over them.
  edge("resize-n", WindowEdge::North, {.height = t, .top = 0, .right = corner, .left = corner});
  edge("resize-s", WindowEdge::South, {.height = t, .right = corner, .bottom = 0, .left = corner});
  edge("resize-w", WindowEdge::West, {.width = t, .top = corner, .bottom = corner, .left = 0});
  edge("resize-e", WindowEdge::East, {.width = t, .top = corner, .right = 0, .bottom = corner});
  // Each square has a fixed size and two insets of 0, so it stays in its corner while the strips
  // stretch.
  edge("resize-nw", WindowEdge::NorthWest,
       {.width = corner, .height = corner, .top = 0, .left = 0});
  edge("resize-ne", WindowEdge::NorthEast,
       {.width = corner, .height = corner, .top = 0, .right = 0});
  edge("resize-sw", WindowEdge::SouthWest,
       {.width = corner, .height = corner, .bottom = 0, .left = 0});
  edge("resize-se", WindowEdge::SouthEast,
       {.width = corner, .height = corner, .right = 0, .bottom = 0});
}

}  // namespace tavrin::shell
