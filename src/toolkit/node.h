#pragma once
// The element tree of one frame, as the builder leaves it and the layout pass fills it in.
// Nodes live in one NodeList in build order, so a parent always precedes its children:
//   nodes[0] is the root; children are linked through first/next.
//   Layout(nodes, {820, 588}, text) sets rect (logical pixels, before translation and scale).
// A NodeList never moves a node once built (fixed blocks), so a reference to a node or its
// style stays valid while the tree grows; the blocks are kept for the next frame.
// Internal to the toolkit; views use the builder functions of ui.h.

#include <algorithm>
#include <cstddef>
#include <string>
#include <utility>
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
  bool Empty() const { return w <= 0 || h <= 0; }
  bool operator==(const Rect&) const = default;
};

// The common part; empty (at the nearer corner) when there is none.
inline Rect Intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
  return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The bounds of both; an empty rectangle adds nothing.
inline Rect Unite(const Rect& a, const Rect& b) {
  if (a.Empty()) return b;
  if (b.Empty()) return a;
  float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
  return {x0, y0, std::max(a.x + a.w, b.x + b.w) - x0, std::max(a.y + a.h, b.y + b.h) - y0};
}

// Whether they share any area (touching edges do not).
inline bool Overlaps(const Rect& a, const Rect& b) {
  return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

inline Rect Grown(const Rect& r, float by) {
  return {r.x - by, r.y - by, r.w + 2 * by, r.h + 2 * by};
}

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

class NodeList {
 public:
  static constexpr size_t kBlock = 256;

  template <typename L, typename N>
  struct Iterator {
    L* list;
    size_t i;
    N& operator*() const { return (*list)[i]; }
    Iterator& operator++() {
      ++i;
      return *this;
    }
    bool operator==(const Iterator& o) const { return i == o.i; }
  };

  Node& operator[](size_t i) { return blocks_[i / kBlock][i % kBlock]; }
  const Node& operator[](size_t i) const { return blocks_[i / kBlock][i % kBlock]; }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  Node& emplace_back() {
    if (size_ / kBlock == blocks_.size()) blocks_.emplace_back().reserve(kBlock);
    std::vector<Node>& block = blocks_[size_ / kBlock];
    ++size_;
    return block.emplace_back();  // within the reserved block: nothing moves
  }
  void clear() {
    for (std::vector<Node>& b : blocks_) b.clear();
    size_ = 0;
  }
  void swap(NodeList& other) noexcept {
    blocks_.swap(other.blocks_);
    std::swap(size_, other.size_);
  }
  Iterator<NodeList, Node> begin() { return {this, 0}; }
  Iterator<NodeList, Node> end() { return {this, size_}; }
  Iterator<const NodeList, const Node> begin() const { return {this, 0}; }
  Iterator<const NodeList, const Node> end() const { return {this, size_}; }

 private:
  std::vector<std::vector<Node>> blocks_;
  size_t size_ = 0;
};

struct Extent {
  float w = 0, h = 0;
};

void Layout(NodeList& nodes, Extent window, TextEngine& text);

// The scrollbar thumb of a scroll area whose content overflows (else an empty rectangle),
// and the scroll offset per pixel the thumb moves.
Rect ScrollThumb(const Node& n);
float ScrollPerThumbPixel(const Node& n);

}  // namespace tavrin::ui
