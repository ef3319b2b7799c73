#pragma once
// The element tree of one frame, as the builder leaves it and the layout pass fills it in.
// Nodes live in one vector in build order, so a parent always precedes its children:
//   nodes[0] is the root; children are linked through first/next.
//   Layout(nodes, {820, 588}, text) sets rect (logical pixels, before translation and scale).
// Internal to the toolkit; views use the builder functions of ui.h.

#include <string>
#include <vector>

#include "toolkit/bitmap.h"
#include "toolkit/icon.h"
#include "toolkit/style.h"
#include "toolkit/text.h"

namespace tavrin::ui {

enum class Kind : uint8_t { Box, Row, Column, Text, Icon, Image, Spinner, Scroll };

struct Rect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(float px, float py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  bool operator==(const Rect&) const = default;
};

struct Node {
  Kind kind = Kind::Box;
  Style style;
  int parent = -1, first = -1, last = -1, next = -1;

  std::string text;
  SvgIcon icon;
  Bitmap bitmap;
  ImageFit fit = ImageFit::Cover;
  Color color;  // resolved text colour

  float fitSize[2] = {0, 0}, minSize[2] = {0, 0};
  Rect rect;
  float scrollY = 0, contentH = 0;  // scroll areas
  std::string shown;                // text after shortening
  float wrapWidth = kOneLine;

  TextStyle Text() const {
    return {style.fontSize, style.weight, style.tabular, style.lineHeight, style.justify};
  }
};

struct Extent {
  float w = 0, h = 0;
};

void Layout(std::vector<Node>& nodes, Extent window, TextEngine& text);

// The scrollbar thumb of a scroll area whose content overflows (else an empty rectangle),
// and the scroll offset per pixel the thumb moves.
Rect ScrollThumb(const Node& n);
float ScrollPerThumbPixel(const Node& n);

}  // namespace tavrin::ui
