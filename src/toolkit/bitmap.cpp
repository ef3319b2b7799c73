// Bitmaps (bitmap.h): RGBA converted once to cairo's premultiplied ARGB32.
#include "toolkit/bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace tavrin::ui {

Bitmap Bitmap::FromRgba(int width, int height, const uint8_t* rgba, size_t stride) {
  Bitmap b;
  // The empty bitmap tests false, measures 0 by 0 and paints nothing.
  if (width <= 0 || height <= 0 || !rgba) return b;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  // On failure cairo returns an error surface, not null, and it still has to be destroyed.
  if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(s);
    return b;
  }
  unsigned char* dst = cairo_image_surface_get_data(s);
  int dstStride = cairo_image_surface_get_stride(s);
  for (int y = 0; y < height; ++y) {
    const uint8_t* in = rgba + static_cast<size_t>(y) * stride;
    auto* out = reinterpret_cast<uint32_t*>(dst + static_cast<size_t>(y) * dstStride);
    for (int x = 0; x < width; ++x, in += 4) {
      uint32_t a = in[3];
      // Rounds to the nearest value: 200 at alpha 128 gives 25727 / 255 = 100. The result never
      // exceeds alpha, as premultiplied pixels require.
      auto pre = [a](uint32_t c) { return (c * a + 127) / 255; };
      out[x] = a << 24 | pre(in[0]) << 16 | pre(in[1]) << 8 | pre(in[2]);
    }
  }
  // Cairo must be told that its pixels were written directly.
  cairo_surface_mark_dirty(s);
  b.surface_.reset(s, cairo_surface_destroy);
  return b;
}

int Bitmap::Width() const {
  return surface_ ? cairo_image_surface_get_width(surface_.get()) : 0;
}
int Bitmap::Height() const {
  return surface_ ? cairo_image_surface_get_height(surface_.get()) : 0;
}

namespace {

// The box with its corners moved to the nearest device pixels.
void snapToDevice(cairo_t* cr, double& x, double& y, double& width, double& height) {
  // Corners are rounded, not the size, so boxes that share an edge still share it afterwards.
  double x0 = x, y0 = y, x1 = x + width, y1 = y + height;
  cairo_user_to_device(cr, &x0, &y0);
  cairo_user_to_device(cr, &x1, &y1);
  x0 = std::round(x0), y0 = std::round(y0), x1 = std::round(x1), y1 = std::round(y1);
  cairo_device_to_user(cr, &x0, &y0);
  cairo_device_to_user(cr, &x1, &y1);
  x = x0, y = y0, width = x1 - x0, height = y1 - y0;
}

}  // namespace

void Bitmap::Paint(cairo_t* cr, double x, double y, double width, double height,
                   ImageFit fit) const {
  if (!surface_ || width <= 0 || height <= 0) return;
  snapToDevice(cr, x, y, width, height);
  // A thin box can round away: from 10.0 to 10.4 both edges land on 10. Going on would scale by
  // zero.
  if (width <= 0 || height <= 0) return;
  double sx = width / Width(), sy = height / Height();
  // A 100x50 picture in a 40x40 box has scales 0.4 and 0.8. Cover takes 0.8, giving 80x40 with 20
  // cut at each side; Contain takes 0.4, giving 40x20 with 10 free above and below.
  double s = fit == ImageFit::Cover ? std::max(sx, sy) : std::min(sx, sy);
  double w = Width() * s, h = Height() * s;
  double left = x + (width - w) / 2, top = y + (height - h) / 2;
  cairo_save(cr);
  cairo_rectangle(cr, x, y, width, height);
  cairo_clip(cr);
  cairo_rectangle(cr, left, top, w, h);  // no filter bleed beyond the picture's own edges
  cairo_clip(cr);
  cairo_translate(cr, left, top);
  cairo_scale(cr, s, s);
  cairo_set_source_surface(cr, surface_.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Repeats the border pixels outward, so the filter does not blend the edges with transparency.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
}

}  // namespace tavrin::ui
