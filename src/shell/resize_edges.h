#pragma once
// The window's own resize border, for a screen without a compositor: there GTK's border
// around a client-decorated window would be an opaque band outside it, so the window has none
// and takes resizing on strips along its edges and squares at its corners, over the content.
//   if (!composited && !maximized) BuildResizeEdges(ui, 4);   // last, above the views

#include "toolkit/ui.h"

namespace tavrin::shell {

void BuildResizeEdges(ui::Ui& ui, float thickness);

}  // namespace tavrin::shell
