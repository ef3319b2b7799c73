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
// no more will come. Fails for bytes that are not a JXL or whose header is broken.
Result<std::optional<JxlHeader>> ReadJxlHeader(std::string_view bytes, bool complete);

}  // namespace tavrin
