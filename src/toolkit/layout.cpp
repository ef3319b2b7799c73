// Layout pass: fit sizes bottom-up, then sizes top-down (grow and shrink along the main axis,
// fill along the cross axis), widths first so wrapped text knows its width before heights;
// finally positions (justify, align, absolute offsets, scroll offsets).
#include <algorithm>
#include <cmath>

#include "toolkit/node.h"

namespace tavrin::ui {
namespace {

// These also index fitSize and minSize, which lets the same code serve both directions.
constexpr int X = 0, Y = 1;
constexpr float kDefaultGlyph = 16;

const Size& sizeOf(const Style& s, int a) {
  return a == X ? s.width : s.height;
}
float minOf(const Style& s, int a) {
  return a == X ? s.minWidth : s.minHeight;
}
float maxOf(const Style& s, int a) {
  return a == X ? s.maxWidth : s.maxHeight;
}
float padBefore(const Edges& e, int a) {
  return a == X ? e.left : e.top;
}
float padAfter(const Edges& e, int a) {
  return a == X ? e.right : e.bottom;
}
float padSum(const Edges& e, int a) {
  return a == X ? e.Horizontal() : e.Vertical();
}
float& pos(Rect& r, int a) {
  return a == X ? r.x : r.y;
}
float& len(Rect& r, int a) {
  return a == X ? r.w : r.h;
}

// The axis children flow along, or -1 when they are stacked.
int mainAxis(Kind k) {
  switch (k) {
    case Kind::Row:
      return X;
    case Kind::Column:
    case Kind::Scroll:
      return Y;
    default:
      return -1;
  }
}

bool inFlow(const Node& n) {
  return !n.style.absolute;
}

float clampTo(const Style& s, int a, float v) {
  // A negative minimum means unset and counts as 0 here. The minimum wins over a smaller maximum:
  // 50 against 30 gives 50.
  float lo = std::max(0.0f, minOf(s, a));
  return std::max(lo, std::min(v, maxOf(s, a)));
}

// Size of a leaf's content along an axis.
void leafFit(Node& n, int a, TextEngine& text, float& fit, float& min) {
  switch (n.kind) {
    case Kind::Text: {
      TextStyle ts = n.Text();
      if (a == X) {
        float natural = text.Measure(n.text, ts, kOneLine).width;
        fit = n.style.wrap ? std::min(natural, n.style.maxWidth) : natural;
        // Text that can wrap or be shortened may be squeezed to nothing; other text holds its
        // natural width.
        min = n.style.wrap || n.style.ellipsis ? 0 : natural;
      } else {
        // Reads what settleText stored, so heights can be measured only after widths are settled.
        fit = min = text.Measure(n.shown, ts, n.wrapWidth).height;
      }
      return;
    }
    case Kind::Image:
      fit = min = n.bitmap ? static_cast<float>(a == X ? n.bitmap.Width() : n.bitmap.Height()) : 0;
      return;
    case Kind::Icon:
    case Kind::Spinner:
      fit = min = kDefaultGlyph;
      return;
    default:
      fit = min = 0;
      return;
  }
}

void fitPass(NodeList& nodes, int a, TextEngine& text) {
  // Relies on children standing after their parent in the list: walking backwards, their sizes are
  // ready when the parent adds them up.
  for (int i = static_cast<int>(nodes.size()) - 1; i >= 0; --i) {
    Node& n = nodes[i];
    const Style& s = n.style;
    float fit = 0, min = 0;
    if (n.first < 0) {
      leafFit(n, a, text, fit, min);
    } else {
      bool along = mainAxis(n.kind) == a;
      int count = 0;
      for (int c = n.first; c >= 0; c = nodes[c].next) {
        const Node& ch = nodes[c];
        if (!inFlow(ch)) continue;
        float m = padSum(ch.style.margin, a);
        if (along) {
          fit += ch.fitSize[a] + m;
          min += ch.minSize[a] + m;
        } else {
          fit = std::max(fit, ch.fitSize[a] + m);
          min = std::max(min, ch.minSize[a] + m);
        }
        ++count;
      }
      if (along && count > 1) {
        // Gaps lie only between children: three of 20 with a gap of 8 make 76.
        fit += s.gap * (count - 1);
        min += s.gap * (count - 1);
      }
      fit += padSum(s.padding, a);
      min += padSum(s.padding, a);
    }
    // A node that clips or scrolls may become smaller than its content, so the content sets no
    // minimum.
    if (s.clip || (n.kind == Kind::Scroll && mainAxis(n.kind) == a)) min = 0;
    const Size& size = sizeOf(s, a);
    if (size.kind == SizeKind::Fixed) fit = min = size.value;
    // An explicit minimum replaces the content's even when lower, so 0 lets a node shrink below
    // what it holds.
    if (minOf(s, a) >= 0) min = minOf(s, a);
    n.fitSize[a] = clampTo(s, a, std::max(fit, min));
    n.minSize[a] = std::min(min, maxOf(s, a));
  }
}

float growOf(const Style& s, int a) {
  if (s.grow > 0) return s.grow;
  return sizeOf(s, a).kind == SizeKind::Fill ? 1 : 0;
}

// Main-axis sizes of a row's or column's children: CSS-like flexing with frozen items.
void flexChildren(NodeList& nodes, const Node& parent, int a, float inner) {
  struct Item {
    Node* n;
    float basis, size, weight;
    bool frozen;
  };
  std::vector<Item> items;
  float used = 0;
  for (int c = parent.first; c >= 0; c = nodes[c].next) {
    Node& ch = nodes[c];
    if (!inFlow(ch)) continue;
    float grow = growOf(ch.style, a);
    // Growing children start from 0, so the room is shared by weight alone and not by content. A
    // Fixed one starts from its own size.
    float basis = grow > 0 && sizeOf(ch.style, a).kind != SizeKind::Fixed ? 0 : ch.fitSize[a];
    items.push_back({&ch, basis, basis, grow, false});
    used += basis + padSum(ch.style.margin, a);
  }
  if (items.size() > 1) used += parent.style.gap * (items.size() - 1);
  float free = inner - used;
  bool scrolls = parent.kind == Kind::Scroll;
  bool growing = free > 0;
  // Children of a scroll node keep their sizes and overflow instead of shrinking.
  if (!growing && scrolls) free = 0;
  for (Item& it : items) {
    bool flexible = growing ? it.weight > 0 : it.n->style.shrink && !scrolls;
    // Shrinking is in proportion to size: 100 and 300 in a room of 360 lose 10 and 30.
    it.weight = growing ? it.weight : (flexible ? it.basis : 0);
    it.frozen = !flexible || it.weight <= 0;
  }
  // Each round hands out what is left; items that hit a bound freeze at it.
  for (int round = 0; round < 8; ++round) {
    float weights = 0, remaining = free;
    for (Item& it : items) {
      if (it.frozen)
        remaining -= it.size - it.basis;
      else
        weights += it.weight;
    }
    if (weights <= 0) break;
    bool clamped = false;
    for (Item& it : items) {
      if (it.frozen) continue;
      float want = it.basis + remaining * it.weight / weights;
      float got = std::max(it.n->minSize[a], std::min(want, maxOf(it.n->style, a)));
      it.size = got;
      if (std::fabs(got - want) > 0.001f) {
        it.frozen = true;
        clamped = true;
      }
    }
    if (!clamped) break;
  }
  // A growing child with no room to grow into was frozen at 0 and gets its minimum here. The
  // children may then overflow the parent.
  for (Item& it : items) len(it.n->rect, a) = std::max(it.size, it.n->minSize[a]);
}

float crossSize(const Node& ch, int a, float inner) {
  const Size& size = sizeOf(ch.style, a);
  float room = inner - padSum(ch.style.margin, a);
  // A fitted child is held to the room but not below its minimum: content of 260 in a room of 200
  // gets 200 if its minimum allows.
  float v = size.kind == SizeKind::Fixed  ? size.value
            : size.kind == SizeKind::Fill ? room
                                          : std::max(ch.minSize[a], std::min(ch.fitSize[a], room));
  return clampTo(ch.style, a, v);
}

float absoluteSize(const Node& ch, const Node& parent, int a) {
  const Style& s = ch.style;
  const std::optional<float>& lead = a == X ? s.left : s.top;
  const std::optional<float>& trail = a == X ? s.right : s.bottom;
  const Size& size = sizeOf(s, a);
  float outer = a == X ? parent.rect.w : parent.rect.h;
  // A Fixed size wins over the offsets. Otherwise two opposite offsets stretch the child: 10 on
  // both sides of a 200 wide parent leave 180. Offsets count from the parent's outer box, padding
  // included.
  float v = size.kind == SizeKind::Fixed ? size.value
            : size.kind == SizeKind::Fill || (lead && trail)
                ? outer - lead.value_or(0) - trail.value_or(0) - padSum(s.margin, a)
                : ch.fitSize[a];
  return clampTo(s, a, v);
}

void sizePass(NodeList& nodes, int a, float window) {
  len(nodes[0].rect, a) = window;
  // Goes forwards, so a parent's length is final before its children are sized from it.
  for (Node& n : nodes) {
    if (n.first < 0) continue;
    float inner = std::max(0.0f, len(n.rect, a) - padSum(n.style.padding, a));
    if (mainAxis(n.kind) == a) flexChildren(nodes, n, a, inner);
    for (int c = n.first; c >= 0; c = nodes[c].next) {
      Node& ch = nodes[c];
      if (!inFlow(ch))
        len(ch.rect, a) = absoluteSize(ch, n, a);
      else if (mainAxis(n.kind) != a)
        len(ch.rect, a) = crossSize(ch, a, inner);
    }
  }
}

// Wrapped texts learn their width; shortened single lines their shown text.
void settleText(NodeList& nodes, TextEngine& text) {
  for (Node& n : nodes) {
    if (n.kind != Kind::Text) continue;
    // The height pass measures with this width, so it must be the final one.
    n.wrapWidth = n.style.wrap ? n.rect.w : kOneLine;
    n.shown = n.style.ellipsis && !n.style.wrap
                  ? text.Ellipsize(n.text, n.Text(), n.rect.w, n.style.keepEnd)
                  : n.text;
  }
}

// The free room may be negative: a centred child 20 too large starts 10 before its place and
// sticks out equally at both ends.
float alignOffset(Align align, float free) {
  switch (align) {
    case Center:
      return free / 2;
    case End:
      return free;
    default:
      return 0;
  }
}

void placeAbsolute(Node& ch, const Node& parent) {
  const Style& s = ch.style;
  for (int a : {X, Y}) {
    const std::optional<float>& lead = a == X ? s.left : s.top;
    const std::optional<float>& trail = a == X ? s.right : s.bottom;
    Rect pr = parent.rect;
    float start = pos(pr, a), outer = len(pr, a);
    // The leading offset decides the position when both are given.
    pos(ch.rect, a) = lead    ? start + *lead + padBefore(s.margin, a)
                      : trail ? start + outer - *trail - len(ch.rect, a) - padAfter(s.margin, a)
                              : start + padBefore(s.margin, a);
  }
}

void placeChildren(NodeList& nodes, Node& n) {
  const Style& s = n.style;
  int main = mainAxis(n.kind);
  // Subtracting the scroll offset moves the children in the flow up.
  float origin[2] = {n.rect.x + s.padding.left, n.rect.y + s.padding.top - n.scrollY};
  float inner[2] = {std::max(0.0f, n.rect.w - s.padding.Horizontal()),
                    std::max(0.0f, n.rect.h - s.padding.Vertical())};

  float total = 0;
  int count = 0;
  if (main >= 0) {
    for (int c = n.first; c >= 0; c = nodes[c].next) {
      Node& ch = nodes[c];
      if (!inFlow(ch)) continue;
      total += len(ch.rect, main) + padSum(ch.style.margin, main);
      ++count;
    }
    if (count > 1) total += s.gap * (count - 1);
    // Layout limits the scroll offset by this height, and ScrollThumb sizes the thumb from it.
    if (n.kind == Kind::Scroll) n.contentH = total + s.padding.Vertical();
  }
  float free = main >= 0 ? inner[main] - total : 0;
  float cursor = 0, between = s.gap;
  if (main >= 0) {
    // With 40 free, three children get 20 more in each gap. A single child, or no free room,
    // leaves Spread at the start.
    if (s.justify == Spread && count > 1 && free > 0)
      between += free / (count - 1);
    else if (n.kind != Kind::Scroll || free > 0)
      cursor = alignOffset(s.justify, free);
  }

  for (int c = n.first; c >= 0; c = nodes[c].next) {
    Node& ch = nodes[c];
    if (!inFlow(ch)) {
      // Placed from the parent's box and not from origin, so it stays put while the rest scrolls.
      placeAbsolute(ch, n);
      continue;
    }
    const Edges& m = ch.style.margin;
    for (int a : {X, Y}) {
      if (a == main) {
        pos(ch.rect, a) = origin[a] + cursor + padBefore(m, a);
        cursor += len(ch.rect, a) + padSum(m, a) + between;
      } else {
        // Stacked children use justify across and align down; in a row or column, align rules the
        // cross axis.
        Align how = main < 0 ? (a == X ? s.justify : s.align) : s.align;
        float room = inner[a] - len(ch.rect, a) - padSum(m, a);
        pos(ch.rect, a) = origin[a] + padBefore(m, a) + alignOffset(how, room);
      }
    }
  }
}

}  // namespace

Rect ScrollThumb(const Node& n) {
  if (n.kind != Kind::Scroll || n.contentH <= n.rect.h + 0.5f) return {};
  // A 400 high view of 1600 gets a thumb of 100. Scrolled by 600 of 1200, it sits at 150 of its
  // 300 of travel.
  float length = std::max(24.0f, n.rect.h * n.rect.h / n.contentH);
  float at = n.scrollY / (n.contentH - n.rect.h) * (n.rect.h - length);
  return {n.rect.x + n.rect.w - 8, n.rect.y + at, 8, length};
}

float ScrollPerThumbPixel(const Node& n) {
  Rect thumb = ScrollThumb(n);
  float travel = n.rect.h - thumb.h;
  // The inverse of the thumb's position: 1200 of scrolling over 300 of travel is 4 per pixel.
  // Without travel the answer is 0, not a division by zero.
  return travel > 0 ? (n.contentH - n.rect.h) / travel : 0;
}

void Layout(NodeList& nodes, Extent window, TextEngine& text) {
  if (nodes.empty()) return;
  fitPass(nodes, X, text);
  sizePass(nodes, X, window.w);
  // Has to run between the two axes: it needs final widths, and the height pass needs its results.
  settleText(nodes, text);
  fitPass(nodes, Y, text);
  sizePass(nodes, Y, window.h);
  nodes[0].rect.x = nodes[0].rect.y = 0;
  // Parents come first, since children are placed from their parent's finished position.
  for (Node& n : nodes) {
    if (n.kind == Kind::Scroll) {
      // The offset is clamped once the content height is known; placing twice is cheap.
      placeChildren(nodes, n);
      float limit = std::max(0.0f, n.contentH - n.rect.h);
      // If the content shrinks to 500 in a 400 high view, an offset of 150 becomes 100; content
      // that fits forces 0.
      float clamped = std::clamp(n.scrollY, 0.0f, limit);
      if (clamped != n.scrollY) {
        n.scrollY = clamped;
        placeChildren(nodes, n);
      }
    } else if (n.first >= 0) {
      placeChildren(nodes, n);
    }
  }
}

}  // namespace tavrin::ui
