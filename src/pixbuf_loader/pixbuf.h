#pragma once
// Pixbufs as the decoders fill them, and what the viewers read beside their pixels.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <string_view>

#include "engine/picture_size.h"
#include "model/error.h"

namespace tavrin {

struct PixbufUnref {
  void operator()(GdkPixbuf* pixbuf) const { g_object_unref(pixbuf); }
};
using PixbufPtr = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// An 8-bit RGB or RGBA pixbuf; fails when its memory cannot be had.
Result<PixbufPtr> NewPixbuf(PictureSize size, bool alpha);

// The `orientation` option (Exif's number, set only when not upright) and the `icc-profile`
// option (base64), as GdkPixbuf's own JPEG and PNG loaders set them.
void SetPictureOptions(GdkPixbuf* pixbuf, int orientation, std::string_view icc);

}  // namespace tavrin
