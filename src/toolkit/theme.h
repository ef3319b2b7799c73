#pragma once
// Colours the toolkit's own widgets draw with (list rows, slider, tooltip, modal scrim).
// Every frame starts with Theme::For(ui.Dark()) (a view may SetTheme its own for the whole
// frame, tooltips included); a themed scope changes it for its subtree:
//   Theme t = ui.CurrentTheme();
//   t.background = t.hover = t.accent = t.inactiveAccent = kTransparent;   // rows draw their own
//   Themed(ui, {.key = "task-list-scope", .width = Fill, .grow = 1}, t, [&] { ... });

#include "toolkit/color.h"

namespace tavrin::ui {

struct Theme {
  Color background;      // list background
  Color hover;           // hovered or pressed list row
  Color accent;          // slider fill and thumb; selected rows of an active window in a tint
  Color inactiveAccent;  // selected row in an inactive window
  Color accentText;      // text and icons of selected rows
  Color text;
  Color track;  // slider rail
  Color thumb;  // slider thumb ring
  Color thumbBorder;
  Color tooltipFill, tooltipBorder, tooltipText;
  Color scrim;       // modal layer
  float radius = 4;  // list rows

  static Theme For(bool dark);
};

inline Theme Theme::For(bool dark) {
  if (dark)
    return {Hex("#00000000"), Hex("#FFFFFF0F"),
            Hex("#60CDFF"),   Hex("#FFFFFF14"),
            Hex("#FFFFFF"),   Hex("#FFFFFF"),
            Hex("#FFFFFF8B"), Hex("#454545"),
            Hex("#FFFFFF17"), Hex("#2C2C2C"),
            Hex("#00000033"), Hex("#FFFFFF"),
            Hex("#0000004D"), 4};
  return {Hex("#00000000"), Hex("#0000000A"),
          Hex("#0067C0"),   Hex("#0000000F"),
          Hex("#1A1A1A"),   Hex("#1A1A1A"),
          Hex("#00000072"), Hex("#FFFFFF"),
          Hex("#0000001A"), Hex("#F9F9F9"),
          Hex("#0000001A"), Hex("#1A1A1A"),
          Hex("#0000004D"), 4};
}

}  // namespace tavrin::ui
