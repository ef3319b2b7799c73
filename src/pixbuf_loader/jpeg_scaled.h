#pragma once
// A JPEG held in memory decoded by libjpeg-turbo into a pixbuf, shrunk by the DCT itself when a
// smaller picture is wanted.

#include <string_view>

#include "engine/picture_size.h"
#include "model/error.h"
#include "pixbuf_loader/pixbuf.h"

namespace tavrin {

// The pixels at the smallest of 1/8, 1/4, 1/2 and full scale that is at least `wanted` on both
// sides. Fails unless the JPEG declares `expected`, so the file can claim no more than its header
// was judged for.
Result<PixbufPtr> DecodeJpegScaled(std::string_view jpeg, PictureSize expected, PictureSize wanted);

}  // namespace tavrin
