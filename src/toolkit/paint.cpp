// Painting (paint.h): shadows, glass, fill, inset shadows, content, children (clipped when
// asked), border; opacity paints the subtree into a group first.
#include "toolkit/paint.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "toolkit/blur.h"

namespace tavrin::ui {
namespace {

// Idle count above which Paint drops a cached shadow mask. A mask used in one paint ends it at 1,
// so it goes at the end of the 120th paint in a row that does not use it.
constexpr int kMaskIdleFrames = 120;

void setColor(cairo_t* cr, Color c) {
  cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0);
}

// Adds the outline to the current path without painting it; the shadows rely on this to cut it out
// of a rectangle already there. The radius is capped at half the shorter side, so 999 on a 100 x
// 20 box gives 10, a pill.
void roundedRect(cairo_t* cr, double x, double y, double w, double h, double r) {
  r = std::min({r, w / 2, h / 2});
  if (r <= 0.01) {
    cairo_rectangle(cr, x, y, w, h);
    return;
  }
  // Quarter circles as single cubics (off by 0.03 % of the radius at most): cairo_arc's own
  // subdivision costs a sine and cosine per segment, and every row draws several corners.
  constexpr double kQuarter = 0.5522847498;
  const double k = r * kQuarter;
  cairo_new_sub_path(cr);
  cairo_move_to(cr, x + r, y);
  cairo_line_to(cr, x + w - r, y);
  cairo_curve_to(cr, x + w - r + k, y, x + w, y + r - k, x + w, y + r);
  cairo_line_to(cr, x + w, y + h - r);
  cairo_curve_to(cr, x + w, y + h - r + k, x + w - r + k, y + h, x + w - r, y + h);
  cairo_line_to(cr, x + r, y + h);
  cairo_curve_to(cr, x + r - k, y + h, x, y + h - r + k, x, y + h - r);
  cairo_line_to(cr, x, y + r);
  cairo_curve_to(cr, x, y + r - k, x + r - k, y, x + r, y);
  cairo_close_path(cr);
}

void shape(cairo_t* cr, const Node& n) {
  roundedRect(cr, n.rect.x, n.rect.y, n.rect.w, n.rect.h, n.style.radius);
}

// Device pixels per user unit, measured along x, so it counts on scaling being the same both ways:
// a window scale of 2 around an element scaled by 0.5 gives 1.
double deviceScale(cairo_t* cr) {
  double dx = 1, dy = 0;
  cairo_user_to_device_distance(cr, &dx, &dy);
  return std::max(0.01, std::hypot(dx, dy));
}

// Room left around a blurred box: 1.5 times the blur is three times the blur / 2 passed to
// BoxBlur, plus one for rounding. A blur of 10 gives 16.
float pad(float blur) {
  return std::ceil(blur * 1.5f) + 1;
}

bool hasTransform(const Style& s) {
  return s.dx != 0 || s.dy != 0 || s.scale != 1;
}

}  // namespace

void ChildrenInPaintOrder(const NodeList& nodes, int i, std::vector<int>& out) {
  out.clear();
  bool layered = false;
  for (int c = nodes[i].first; c >= 0; c = nodes[c].next) {
    out.push_back(c);
    layered |= nodes[c].style.z != 0;
  }
  // With every z at 0, tree order is already the paint order. Otherwise equal z keeps tree order:
  // z values 0, 1, 0 paint as first, third, second.
  if (layered)
    std::stable_sort(out.begin(), out.end(),
                     [&](int a, int b) { return nodes[a].style.z < nodes[b].style.z; });
}

Painter::~Painter() {
  for (auto& [key, entry] : masks_) cairo_surface_destroy(entry.first);
  forgetGlass();
}

// The entries are keyed by node index, which may name another element once the tree changes, so
// Paint empties them before a full paint.
void Painter::forgetGlass() {
  for (auto& [index, kept] : glassBlurs_)
    if (kept.region) cairo_surface_destroy(kept.region);
  glassBlurs_.clear();
}

// Returns the alpha mask of a blurred rounded box, whose box begins pad(blur) inside the mask. The
// cache owns the surface: callers must not destroy it.
cairo_surface_t* Painter::blurredBox(float w, float h, float radius, float blur, double scale) {
  // Sizes are compared in quarter units, so widths 100 and 100.1 both give 400 and share the mask
  // drawn for the first. The scale is multiplied by 4 once more: 1.25 becomes 20.
  auto q = [](double v) { return static_cast<int>(std::lround(v * 4)); };
  MaskKey key{q(w), q(h), q(std::min({radius, w / 2, h / 2})), q(blur), q(scale * 4)};
  if (auto it = masks_.find(key); it != masks_.end()) {
    // Being found counts as use, which restarts the idle count that Paint raises.
    it->second.second = 0;
    return it->second.first;
  }
  float p = pad(blur);
  int pw = static_cast<int>(std::ceil((w + 2 * p) * scale));
  int ph = static_cast<int>(std::ceil((h + 2 * p) * scale));
  cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, pw, ph);
  cairo_t* mcr = cairo_create(mask);
  cairo_scale(mcr, scale, scale);
  roundedRect(mcr, p, p, w, h, radius);
  cairo_set_source_rgba(mcr, 0, 0, 0, 1);
  cairo_fill(mcr);
  cairo_destroy(mcr);
  // BoxBlur works on the raw pixels, so cairo must finish its drawing first and be told of the
  // change afterwards.
  cairo_surface_flush(mask);
  BoxBlur(cairo_image_surface_get_data(mask), pw, ph, cairo_image_surface_get_stride(mask), 1,
          static_cast<float>(blur / 2 * scale));
  cairo_surface_mark_dirty(mask);
  // Set only after drawing, which scaled itself with cairo_scale; set earlier, the scale would
  // apply twice. It lets callers place the mask in logical units.
  cairo_surface_set_device_scale(mask, scale, scale);
  masks_[key] = {mask, 0};
  return mask;
}

void Painter::outerShadow(cairo_t* cr, const Node& n, const Shadow& s) {
  const Rect& r = n.rect;
  float x = r.x + s.x - s.spread, y = r.y + s.y - s.spread;
  float w = r.w + 2 * s.spread, h = r.h + 2 * s.spread;
  // A negative spread can shrink the shadow to nothing.
  if (w <= 0 || h <= 0) return;
  // A square element keeps a square shadow whatever the spread; a radius of 8 with a spread of 4
  // becomes 12.
  float radius = n.style.radius > 0 ? n.style.radius + s.spread : 0;
  float p = pad(s.blur);
  cairo_save(cr);
  // Only outside the element, as a box shadow: translucent fills must not show it.
  cairo_rectangle(cr, std::min(x, r.x) - p, std::min(y, r.y) - p,
                  std::max(w, r.w) + 2 * p + std::fabs(s.x),
                  std::max(h, r.h) + 2 * p + std::fabs(s.y));
  // The element's outline joins the rectangle in one path: under the even-odd rule its inside is
  // enclosed twice and falls out of the clip.
  shape(cr, n);
  cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
  cairo_clip(cr);
  setColor(cr, s.color);
  if (s.blur <= 0) {
    roundedRect(cr, x, y, w, h, radius);
    cairo_fill(cr);
  } else {
    cairo_mask_surface(cr, blurredBox(w, h, radius, s.blur, deviceScale(cr)), x - p, y - p);
  }
  cairo_restore(cr);
}

// Paints everything inside the element except a hole, which is the element's box moved by the
// offset and shrunk by the spread. With x = 4 and no spread, a 4 wide strip shows at the left.
void Painter::innerShadow(cairo_t* cr, const Node& n, const Shadow& s) {
  const Rect& r = n.rect;
  cairo_save(cr);
  shape(cr, n);
  cairo_clip(cr);
  double hx = r.x + s.x + s.spread, hy = r.y + s.y + s.spread;
  double hw = r.w - 2 * s.spread, hh = r.h - 2 * s.spread;
  double hr = std::max(0.0f, n.style.radius - s.spread);
  setColor(cr, s.color);
  if (s.blur <= 0) {
    cairo_rectangle(cr, r.x - 1, r.y - 1, r.w + 2, r.h + 2);
    if (hw > 0 && hh > 0) roundedRect(cr, hx, hy, hw, hh, hr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_fill(cr);
  } else {
    double scale = deviceScale(cr);
    float p = pad(s.blur);
    int pw = static_cast<int>(std::ceil((r.w + 2 * p) * scale));
    int ph = static_cast<int>(std::ceil((r.h + 2 * p) * scale));
    cairo_surface_t* mask = cairo_image_surface_create(CAIRO_FORMAT_A8, pw, ph);
    cairo_t* mcr = cairo_create(mask);
    cairo_scale(mcr, scale, scale);
    cairo_set_source_rgba(mcr, 0, 0, 0, 1);
    cairo_paint(mcr);
    // The mask starts solid and the hole is erased from it. If the spread leaves no hole, the path
    // is empty and the mask stays solid.
    cairo_set_operator(mcr, CAIRO_OPERATOR_CLEAR);
    if (hw > 0 && hh > 0) roundedRect(mcr, hx - r.x + p, hy - r.y + p, hw, hh, hr);
    cairo_fill(mcr);
    cairo_destroy(mcr);
    cairo_surface_flush(mask);
    BoxBlur(cairo_image_surface_get_data(mask), pw, ph, cairo_image_surface_get_stride(mask), 1,
            static_cast<float>(s.blur / 2 * scale));
    cairo_surface_mark_dirty(mask);
    cairo_surface_set_device_scale(mask, scale, scale);
    cairo_mask_surface(cr, mask, r.x - p, r.y - p);
    // Unlike the masks of blurredBox, this one is not cached, so it is released after each use.
    cairo_surface_destroy(mask);
  }
  cairo_restore(cr);
}

// Copies what is painted under the element, blurs it and lays it back inside the shape. Inside
// an opacity group "under" is what the group holds so far, so glass on a fading page blurs the
// page, not the window behind it. A partial frame reuses the last blur of a glass unless the
// frame changed what lies beneath it.
void Painter::glass(cairo_t* cr, int index) {
  const Node& n = (*nodes_)[index];
  const Glass& g = *n.style.glass;
  cairo_surface_t* target = cairo_get_group_target(cr);
  // Blurring needs readable pixels of four bytes each; on another target, or without blur, only
  // the tint below is painted.
  if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_IMAGE &&
      cairo_image_surface_get_format(target) == CAIRO_FORMAT_ARGB32 && g.blur > 0) {
    double scale = deviceScale(cr);
    double xs[4] = {n.rect.x, n.rect.x + n.rect.w, n.rect.x, n.rect.x + n.rect.w};
    double ys[4] = {n.rect.y, n.rect.y, n.rect.y + n.rect.h, n.rect.y + n.rect.h};
    double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
    for (int k = 0; k < 4; ++k) {
      cairo_user_to_device(cr, &xs[k], &ys[k]);
      x0 = std::min(x0, xs[k]), x1 = std::max(x1, xs[k]);
      y0 = std::min(y0, ys[k]), y1 = std::max(y1, ys[k]);
    }
    // A group's surface covers part of the window: its pixels are device + offset.
    double ox = 0, oy = 0;
    // For a group that begins at device x 100 the offset is -100, so glass at device x 120 starts
    // at pixel 20.
    cairo_surface_get_device_offset(target, &ox, &oy);
    // The copy reaches past the element so that its edges blur with what lies beside them; the
    // clip hides the surplus.
    double margin = std::ceil(g.blur * scale);
    int tw = cairo_image_surface_get_width(target), th = cairo_image_surface_get_height(target);
    // The region is cut to the surface, since blurred copies it without checking bounds. Glass
    // wholly outside gets a width or height of 0 or less and skips the blur.
    int rx = std::max(0, static_cast<int>(std::floor(x0 + ox - margin)));
    int ry = std::max(0, static_cast<int>(std::floor(y0 + oy - margin)));
    int rw = std::min(tw, static_cast<int>(std::ceil(x1 + ox + margin))) - rx;
    int rh = std::min(th, static_cast<int>(std::ceil(y1 + oy + margin))) - ry;
    if (rw > 0 && rh > 0) {
      GlassBlur& kept = glassBlurs_[index];
      Rect device{static_cast<float>(rx - ox), static_cast<float>(ry - oy), static_cast<float>(rw),
                  static_cast<float>(rh)};
      // A new entry has no region and so is never reused. The place is compared in device space
      // because a group's offset can differ between paints.
      bool reuse = partial_ && kept.region && kept.device == device &&
                   std::find(reblur_->begin(), reblur_->end(), index) == reblur_->end();
      if (!reuse) {
        if (kept.region) cairo_surface_destroy(kept.region);
        kept = {device, blurred(target, rx, ry, rw, rh, static_cast<float>(g.blur / 2 * scale))};
      }
      cairo_save(cr);
      shape(cr, n);
      cairo_clip(cr);
      // The region is already in device pixels, so it is drawn unscaled; the clip set under the
      // old matrix stays where it was.
      cairo_identity_matrix(cr);
      cairo_set_source_surface(cr, kept.region, device.x, device.y);
      cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);  // the blur replaces what it was made of
      cairo_paint(cr);
      cairo_restore(cr);
    }
  }
  setColor(cr, g.tint);
  shape(cr, n);
  cairo_fill(cr);
}

// Returns a new surface that the caller owns. The rectangle must lie inside the target, which must
// be ARGB32.
cairo_surface_t* Painter::blurred(cairo_surface_t* target, int rx, int ry, int rw, int rh,
                                  float sigma) {
  cairo_surface_flush(target);
  cairo_surface_t* region = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, rw, rh);
  const uint8_t* src = cairo_image_surface_get_data(target);
  uint8_t* dst = cairo_image_surface_get_data(region);
  int ss = cairo_image_surface_get_stride(target), ds = cairo_image_surface_get_stride(region);
  // Copied row by row because the strides differ: a region 50 wide takes 200 bytes from each
  // longer row of the target.
  for (int row = 0; row < rh; ++row)
    std::memcpy(dst + static_cast<size_t>(row) * ds,
                src + static_cast<size_t>(ry + row) * ss + static_cast<size_t>(rx) * 4,
                static_cast<size_t>(rw) * 4);
  BoxBlur(dst, rw, rh, ds, 4, sigma);
  cairo_surface_mark_dirty(region);
  return region;
}

void Painter::content(cairo_t* cr, const Node& n) {
  const Rect& r = n.rect;
  switch (n.kind) {
    case Kind::Text: {
      TextStyle ts = n.Text();
      float width = text_->Measure(n.shown, ts, n.wrapWidth).width;
      // Text 60 wide in a box of 100 leaves 40: centred it moves by 20, at the end by 40. Text
      // wider than its box starts at the left edge.
      float free = n.wrapWidth >= 0 ? 0 : r.w - width;  // pango aligns wrapped lines itself
      float dx = free > 0 ? (n.style.justify == Center ? free / 2
                             : n.style.justify == End  ? free
                                                       : 0)
                          : 0;
      setColor(cr, n.color);
      cairo_move_to(cr, r.x + dx, r.y);
      text_->Draw(cr, n.shown, ts, n.wrapWidth);
      return;
    }
    case Kind::Icon:
      n.icon.Paint(cr, r.x, r.y, r.w, r.h, n.color);
      return;
    case Kind::Image:
      cairo_save(cr);
      shape(cr, n);
      cairo_clip(cr);
      n.bitmap.Paint(cr, r.x, r.y, r.w, r.h, n.fit);
      cairo_restore(cr);
      return;
    case Kind::Spinner: {
      double size = std::min(r.w, r.h);
      double line = std::max(1.5, size * 0.12), radius = size / 2 - line / 2;
      double cx = r.x + r.w / 2, cy = r.y + r.h / 2;
      // One turn per second: at 12.25 s the arc starts a quarter turn round.
      double turn = std::fmod(now_, 1.0) * 2 * M_PI;
      cairo_set_line_width(cr, line);
      cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
      setColor(cr, n.color.WithAlpha(0.2f));
      cairo_new_path(cr);  // else the arc starts with a line from text drawn before it
      cairo_arc(cr, cx, cy, radius, 0, 2 * M_PI);
      cairo_stroke(cr);
      setColor(cr, n.color);
      cairo_arc(cr, cx, cy, radius, turn, turn + 1.5 * M_PI);
      cairo_stroke(cr);
      return;
    }
    default:
      return;
  }
}

// Paints a node and its subtree. The transform, opacity and clip reach the children through
// cairo's state, so each save and group must be matched before returning; the early returns come
// before the first save.
void Painter::paintNode(cairo_t* cr, int i) {
  const Node& n = (*nodes_)[i];
  const Style& s = n.style;
  if (s.opacity <= 0.001f || n.rect.w < 0 || n.rect.h < 0) return;
  if (skip_ && (*skip_)[i]) return;
  cairo_save(cr);
  if (hasTransform(s)) {
    double cx = n.rect.x + n.rect.w / 2, cy = n.rect.y + n.rect.h / 2;
    // Scales about the centre, as Runtime::place does for hit testing; the two must agree. With
    // centre 100, dx 10 and scale 0.5, x = 140 lands at 130 in both.
    cairo_translate(cr, s.dx + cx, s.dy + cy);
    cairo_scale(cr, s.scale, s.scale);
    cairo_translate(cr, -cx, -cy);
  }
  // The subtree fades as one picture; applying the opacity to each part would let overlapped parts
  // show through. Near 1 the extra surface is spared.
  bool group = s.opacity < 0.999f;
  if (group) cairo_push_group(cr);

  for (const Shadow& sh : s.shadows)
    if (!sh.inset && sh.color.Visible()) outerShadow(cr, n, sh);
  // Before the fill, so that the copy holds only what lies beneath the element.
  if (s.glass) glass(cr, i);
  if (s.fill.Visible()) {
    setColor(cr, s.fill);
    shape(cr, n);
    cairo_fill(cr);
  }
  // After the fill, which would otherwise cover them.
  for (const Shadow& sh : s.shadows)
    if (sh.inset && sh.color.Visible()) innerShadow(cr, n, sh);
  content(cr, n);

  if (n.first >= 0) {
    bool clips = s.clip || n.kind == Kind::Scroll;
    if (clips) {
      cairo_save(cr);
      shape(cr, n);
      cairo_clip(cr);
    }
    // Local to each call, since the recursion below fills its own list while this one is being
    // walked.
    std::vector<int> order;
    ChildrenInPaintOrder(*nodes_, i, order);
    for (int c : order) paintNode(cr, c);
    if (clips) cairo_restore(cr);
  }
  // Drawn over the children and after their clip is lifted. The bar is 4 wide, inset by 2: a thumb
  // 40 high shows 36.
  if (Rect thumb = ScrollThumb(n); thumb.h > 0) {
    setColor(cr, n.color.WithAlpha(0.3f));
    roundedRect(cr, thumb.x + 2, thumb.y + 2, 4, thumb.h - 4, 2);
    cairo_fill(cr);
  }
  if (s.border.width > 0 && s.border.color.Visible()) {
    // Moves the path inwards so that the whole stroke stays in the box: a border of 2 on radius 12
    // follows radius 11, and its outer edge keeps 12.
    double half = s.border.width / 2;
    roundedRect(cr, n.rect.x + half, n.rect.y + half, n.rect.w - 2 * half, n.rect.h - 2 * half,
                std::max(0.0, s.radius - half));
    setColor(cr, s.border.color);
    cairo_set_line_width(cr, s.border.width);
    if (s.border.dashed) {
      // A border 1 wide gets dashes of 4 and gaps of 3; the restore at the end keeps the pattern
      // from later strokes.
      double dash[2] = {s.border.width * 4, s.border.width * 3};
      cairo_set_dash(cr, dash, 2, 0);
    }
    cairo_stroke(cr);
  }

  if (group) {
    cairo_pop_group_to_source(cr);
    cairo_paint_with_alpha(cr, s.opacity);
  }
  cairo_restore(cr);
}

void Painter::Paint(cairo_t* cr, const NodeList& nodes, TextEngine& text, double now, bool partial,
                    const std::vector<int>& reblur, const std::vector<char>* skip) {
  // These members point at the caller's arguments and hold only for this call; the default reblur
  // is a temporary that ends with it.
  partial_ = partial;
  reblur_ = &reblur;
  skip_ = skip;
  if (!partial) forgetGlass();
  nodes_ = &nodes;
  text_ = &text;
  now_ = now;
  if (!nodes.empty()) paintNode(cr, 0);
  // Masks of shadows passed over by partial paints age too; blurredBox makes them again when they
  // are next needed.
  for (auto it = masks_.begin(); it != masks_.end();) {
    if (++it->second.second > kMaskIdleFrames) {
      cairo_surface_destroy(it->second.first);
      it = masks_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace tavrin::ui
