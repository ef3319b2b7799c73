#pragma once
// SVG icons, parsed once and drawn tinted: every painted pixel takes the given colour and keeps
// its coverage, so an icon drawn in "currentColor" (or black) follows the element's text colour.
//   Result<SvgIcon> plus = SvgIcon::Parse(R"(<svg viewBox="0 0 24 24">...</svg>)");
//   plus->Paint(cr, x, y, 14, 14, Hex("#1A1A1A"));
// Rasterised masks are cached per device-pixel size and laid on whole device pixels. Copies share
// the parsed document. Use on the interface thread only.

#include <cairo.h>

#include <memory>
#include <string_view>

#include "model/error.h"
#include "toolkit/color.h"

namespace tavrin::ui {

class SvgIcon {
 public:
  static Result<SvgIcon> Parse(std::string_view svg);
  SvgIcon() = default;
  explicit operator bool() const { return data_ != nullptr; }
  bool operator==(const SvgIcon&) const = default;  // the same parsed document
  void Paint(cairo_t* cr, double x, double y, double width, double height, Color tint) const;

 private:
  struct Data;
  std::shared_ptr<Data> data_;
};

}  // namespace tavrin::ui
