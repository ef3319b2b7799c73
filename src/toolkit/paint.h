#pragma once
// Painting pass: draws a laid-out tree with cairo, parents before children, siblings by z.
//   Painter painter;
//   painter.Paint(cr, nodes, text, nowSeconds);
// Glass reads back what is already painted, so it needs cr's target to be an image surface
// (the runtime always paints into one). Blurred shadow masks are cached between frames. A
// partial paint (a tree of the last paint's shape, clipped to where it changed) reuses the last
// blur of each glass except those it names, whose backdrop changed.

#include <cairo.h>

#include <map>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "toolkit/node.h"

namespace tavrin::ui {

// Children of node i in paint order: tree order, stably sorted by z.
void ChildrenInPaintOrder(const NodeList& nodes, int i, std::vector<int>& out);

class Painter {
 public:
  Painter() = default;
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  void Paint(cairo_t* cr, const NodeList& nodes, TextEngine& text, double now, bool partial = false,
             const std::vector<int>& reblur = {}, const std::vector<char>* skip = nullptr);

 private:
  using MaskKey = std::tuple<int, int, int, int, int>;  // w, h, radius, blur, scale (x16)
  void paintNode(cairo_t* cr, int i);
  void outerShadow(cairo_t* cr, const Node& n, const Shadow& s);
  void innerShadow(cairo_t* cr, const Node& n, const Shadow& s);
  void glass(cairo_t* cr, int index);
  static cairo_surface_t* blurred(cairo_surface_t* target, int rx, int ry, int rw, int rh,
                                  float sigma);
  void forgetGlass();
  void content(cairo_t* cr, const Node& n);
  cairo_surface_t* blurredBox(float w, float h, float radius, float blur, double scale);

  const NodeList* nodes_ = nullptr;
  TextEngine* text_ = nullptr;
  double now_ = 0;
  std::map<MaskKey, std::pair<cairo_surface_t*, int>> masks_;  // mask, frames since use
  struct GlassBlur {
    Rect device;  // where the region lies, in the device space of its target
    cairo_surface_t* region = nullptr;
  };
  std::unordered_map<int, GlassBlur> glassBlurs_;  // by node index, of the last full paint
  const std::vector<int>* reblur_ = nullptr;
  const std::vector<char>* skip_ = nullptr;  // subtrees outside a partial frame's clip
  bool partial_ = false;
};

}  // namespace tavrin::ui
