#pragma once
// What a JXL tells about itself before its pixels: size, orientation, alpha and the colour
// profile its decoded pixels are in.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/picture_size.h"
#include "model/error.h"

namespace tavrin {

struct JxlHeader {
  PictureSize size;
  int orientation = 1;  // as Exif numbers it: 1 upright … 8
  bool alpha = false;
  std::string icc;  // empty when the pixels are sRGB, or gray, which an RGB pixbuf cannot carry
};

// The header once `bytes` hold it; nothing while more are needed, unless `complete` says that
// no more will come. Fails for bytes that are not a JXL or whose header is broken, and as soon as
// the size is read for a picture whose decode to pixels needs more than budgetBytes (a file that
// carries a JPEG falls back to such a decode when its JPEG cannot be rebuilt).
Result<std::optional<JxlHeader>> ReadJxlHeader(std::string_view bytes, bool complete,
                                               std::uint64_t budgetBytes);

}  // namespace tavrin
