// SVG icons (icon.h): librsvg renders a coverage mask per pixel size; painting fills the
// mask with the tint.
#include "toolkit/icon.h"

#include <librsvg/rsvg.h>

#include <cmath>
#include <map>
#include <utility>

namespace tavrin::ui {

struct SvgIcon::Data {
  RsvgHandle* handle = nullptr;
  std::map<std::pair<int, int>, cairo_surface_t*> masks;

  ~Data() {
    for (auto& [size, mask] : masks) cairo_surface_destroy(mask);
    if (handle) g_object_unref(handle);
  }

  cairo_surface_t* mask(int w, int h) {
    auto [it, fresh] = masks.try_emplace({w, h}, nullptr);
    if (!fresh) return it->second;
    if (masks.size() > 16) {  // sizes come from a handful of layout constants
      cairo_surface_destroy(masks.begin()->second);
      masks.erase(masks.begin());
    }
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(surface);
    RsvgRectangle viewport{0, 0, static_cast<double>(w), static_cast<double>(h)};
    rsvg_handle_render_document(handle, cr, &viewport, nullptr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    it->second = surface;
    return surface;
  }
};

Result<SvgIcon> SvgIcon::Parse(std::string_view svg) {
  GError* error = nullptr;
  RsvgHandle* handle =
      rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(), &error);
  if (!handle) {
    Error e = Fail(std::string("cannot parse the SVG icon: ") + (error ? error->message : "?"));
    if (error) g_error_free(error);
    return e;
  }
  SvgIcon icon;
  icon.data_ = std::make_shared<Data>();
  icon.data_->handle = handle;
  return icon;
}

// Drawn in device space with its top left corner on a whole device pixel: an origin between
// pixels would smear every one-pixel stroke over two rows or columns.
void SvgIcon::Paint(cairo_t* cr, double x, double y, double width, double height,
                    Color tint) const {
  if (!data_ || width <= 0 || height <= 0 || !tint.Visible()) return;
  double dw = width, dh = height;
  cairo_user_to_device_distance(cr, &dw, &dh);
  int pw = std::max(1, static_cast<int>(std::lround(std::fabs(dw))));
  int ph = std::max(1, static_cast<int>(std::lround(std::fabs(dh))));
  cairo_surface_t* mask = data_->mask(pw, ph);
  double dx = x + width / 2, dy = y + height / 2;  // centred on the box, then snapped
  cairo_user_to_device(cr, &dx, &dy);
  cairo_save(cr);
  cairo_identity_matrix(cr);
  cairo_set_source_rgba(cr, tint.r / 255.0, tint.g / 255.0, tint.b / 255.0, tint.a / 255.0);
  cairo_mask_surface(cr, mask, std::round(dx - pw / 2.0), std::round(dy - ph / 2.0));
  cairo_restore(cr);
}

}  // namespace tavrin::ui
