#pragma once
// Style of one element, written with designated initialisers in field order:
//   {.key = "cmd-add-btn", .height = 32, .padding = {0, 12}, .gap = 6, .justify = Center,
//    .align = Center, .fill = p.ButtonBg, .border = {1, p.ButtonBorder}, .radius = 5}
// Field groups, in order:
//   identity   key (kebab-case; gives the element state that survives between frames)
//   sizing     width, height (Fit by default, a number for fixed, or Fill), grow (share of the
//              free main-axis space; basis 0), shrink (may give up space when it is short; true
//              by default), minWidth, maxWidth, minHeight, maxHeight (the kAuto minimum is the
//              content's own; 0 lets an element shrink away, e.g. text with an ellipsis)
//   spacing    padding, margin (1, 2 or 4 values: all; vertical, horizontal; top, right, bottom,
//              left), gap between children
//   placement  justify (main axis: Start, Center, End, Spread), align (cross axis: Start,
//              Center, End); for a box (children stacked) justify is horizontal, align vertical;
//              for text, justify places the text (and each wrapped line) within its width
//   paint      fill, color (text and icon colour, inherited by descendants), border {width,
//              colour, dashed}, radius (999 = pill), shadows {x, y, blur, spread, colour,
//              inset}, glass {tint, blur} (what is painted behind shows through, blurred)
//   effects    opacity (of the whole subtree), dx, dy (translation), scale (about the centre),
//              clip (children clipped to the rounded box)
//   position   absolute (out of flow, placed by top/right/bottom/left against the parent's
//              outer box; Fill then means the parent's outer size), z (paint order among siblings)
//   pointer    pressable (hover, press, click; pointer cursor), focusable (a stop of the Tab
//              order; see focus.h), disabled (the whole subtree: no press, hover, focus or
//              assistive action, and faded once by the toolkit), passThrough (the
//              element and everything inside it are invisible to the pointer), passThroughSelf
//              (the element itself lets the pointer through, even with a key, fill or glass,
//              while its children still take it: a frame around floating buttons), modal (only
//              this subtree takes the pointer and shortcut tests answer false), cursor (the
//              Resize* cursors name the window edge they resize)
//   a11y       label (accessible name), tooltip
//   text       fontSize, weight (400-800), tabular (tabular figures), wrap (else one line),
//              ellipsis (an overflowing single line ends in "..."; a text so cut shows its
//              whole self as a tooltip unless it or an element around it has one), keepEnd
//              (with ellipsis: cut in the middle, keeping the end; for file names),
//              lineHeight (factor)

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/color.h"

namespace tavrin::ui {

enum class SizeKind : uint8_t { Fit, Fixed, Fill };

struct Size {
  SizeKind kind = SizeKind::Fit;
  float value = 0;
  constexpr Size() = default;
  constexpr Size(float px) : kind(SizeKind::Fixed), value(px) {}
  constexpr Size(double px) : kind(SizeKind::Fixed), value(static_cast<float>(px)) {}
  constexpr Size(int px) : kind(SizeKind::Fixed), value(static_cast<float>(px)) {}
  constexpr Size(SizeKind k, float v) : kind(k), value(v) {}
  constexpr bool operator==(const Size&) const = default;
};
inline constexpr Size Fit{};
inline constexpr Size Fill{SizeKind::Fill, 0};

inline constexpr float kAuto = -1;
inline constexpr float kNone = std::numeric_limits<float>::infinity();

struct Edges {
  float top = 0, right = 0, bottom = 0, left = 0;
  constexpr Edges() = default;
  constexpr Edges(float all) : top(all), right(all), bottom(all), left(all) {}
  constexpr Edges(float vertical, float horizontal)
      : top(vertical), right(horizontal), bottom(vertical), left(horizontal) {}
  constexpr Edges(float t, float r, float b, float l) : top(t), right(r), bottom(b), left(l) {}
  constexpr float Horizontal() const { return left + right; }
  constexpr float Vertical() const { return top + bottom; }
  constexpr bool operator==(const Edges&) const = default;
};

enum Align : uint8_t { Start, Center, End, Spread };

struct Border {
  float width = 0;
  Color color{};
  bool dashed = false;
  constexpr bool operator==(const Border&) const = default;
};

struct Shadow {
  float x = 0, y = 0, blur = 0, spread = 0;
  Color color{};
  bool inset = false;
  constexpr bool operator==(const Shadow&) const = default;
};

struct Glass {
  Color tint{};
  float blur = 24;
  constexpr bool operator==(const Glass&) const = default;
};

enum class Cursor : uint8_t {
  Default,
  Pointer,
  Text,
  Move,
  ResizeN,
  ResizeNE,
  ResizeE,
  ResizeSE,
  ResizeS,
  ResizeSW,
  ResizeW,
  ResizeNW
};

struct Style {
  std::string key{};

  Size width{}, height{};
  float grow = 0;
  bool shrink = true;
  float minWidth = kAuto, maxWidth = kNone, minHeight = kAuto, maxHeight = kNone;

  Edges padding{}, margin{};
  float gap = 0;

  Align justify = Start, align = Start;

  Color fill{};
  std::optional<Color> color{};
  Border border{};
  float radius = 0;
  std::vector<Shadow> shadows{};
  std::optional<Glass> glass{};

  float opacity = 1, dx = 0, dy = 0, scale = 1;
  bool clip = false;

  bool absolute = false;
  std::optional<float> top{}, right{}, bottom{}, left{};
  int z = 0;

  bool pressable = false, focusable = false, disabled = false, passThrough = false,
       passThroughSelf = false, modal = false;
  std::optional<Cursor> cursor{};

  std::string label{}, tooltip{};

  float fontSize = 13, weight = 400;
  bool tabular = false, wrap = false, ellipsis = false, keepEnd = false;
  float lineHeight = 0;

  bool operator==(const Style&) const = default;
};

}  // namespace tavrin::ui
