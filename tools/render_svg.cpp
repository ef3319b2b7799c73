// render-svg: draws an SVG file into a square PNG for icons and the embedded logo.
//   render-svg tavrin.svg 150 logo.png
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <cstdio>
#include <cstdlib>

// Loads the SVG, draws it into a transparent square surface of SIZE pixels and saves that as a
// PNG, returning 2 for a wrong argument count, 1 for a failure and 0 on success.
int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: render-svg SVG SIZE PNG\n");
    return 2;
  }
  const int size = std::atoi(argv[2]);
  GError* error = nullptr;
  RsvgHandle* svg = rsvg_handle_new_from_file(argv[1], &error);
  // atoi gives 0 for text that is not a number, so that ends here too; error stays null when only
  // the size is wrong.
  if (!svg || size <= 0) {
    std::fprintf(stderr, "render-svg: %s\n", error ? error->message : "bad size");
    return 1;
  }
  cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, size, size);
  cairo_t* cr = cairo_create(surface);
  const RsvgRectangle viewport{0, 0, static_cast<double>(size), static_cast<double>(size)};
  const bool drawn = rsvg_handle_render_document(svg, cr, &viewport, &error);
  cairo_destroy(cr);
  const bool written =
      drawn && cairo_surface_write_to_png(surface, argv[3]) == CAIRO_STATUS_SUCCESS;
  cairo_surface_destroy(surface);
  g_object_unref(svg);
  if (!written) std::fprintf(stderr, "render-svg: cannot render %s\n", argv[1]);
  return written ? 0 : 1;
}
