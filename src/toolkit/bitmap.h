#pragma once
// Bitmaps made from straight-alpha RGBA pixels (as decoders produce them), shared by copies.
//   Bitmap b = Bitmap::FromRgba(w, h, pixels.data(), w * 4);
//   Image(ui, b, ImageFit::Cover, {.width = 28, .height = 28, .radius = 4, .clip = true});
// Cover fills the box (cropping, centred); Contain shows all of it (letterboxed, centred).
// The box is snapped to whole device pixels, so picture edges stay sharp at any position.

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tavrin::ui {

enum class ImageFit : uint8_t { Cover, Contain };

class Bitmap {
 public:
  static Bitmap FromRgba(int width, int height, const uint8_t* rgba, size_t stride);
  Bitmap() = default;
  explicit operator bool() const { return surface_ != nullptr; }
  bool operator==(const Bitmap&) const = default;  // the same pixels (shared by copies)
  int Width() const;
  int Height() const;
  void Paint(cairo_t* cr, double x, double y, double width, double height, ImageFit fit) const;

 private:
  std::shared_ptr<cairo_surface_t> surface_;
};

}  // namespace tavrin::ui
