#pragma once
// The first frame of a JXL decoded by libjxl into a pixbuf: 8-bit RGB, or RGBA when the picture
// has alpha, whatever its bit depth, gray or float.

#include <string_view>

#include "model/error.h"
#include "pixbuf_loader/jxl_header.h"
#include "pixbuf_loader/pixbuf.h"

namespace tavrin {

// `header` is what ReadJxlHeader found in the same bytes.
Result<PixbufPtr> DecodeJxlPixels(std::string_view file, const JxlHeader& header);

}  // namespace tavrin
