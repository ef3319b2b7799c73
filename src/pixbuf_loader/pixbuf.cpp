/*
 * Creates pixbufs under a PixbufPtr's ownership and attaches orientation and colour profile to
 * them as text options.
 */
#include "pixbuf_loader/pixbuf.h"

#include <string>

namespace tavrin {

Result<PixbufPtr> NewPixbuf(PictureSize size, bool alpha) {
  GdkPixbuf* pixbuf = gdk_pixbuf_new(GDK_COLORSPACE_RGB, alpha, 8, static_cast<int>(size.width),
                                     static_cast<int>(size.height));
  // gdk_pixbuf_new returns null instead of aborting when it cannot get the memory.
  if (pixbuf == nullptr) {
    return Fail("not enough memory for " + std::to_string(size.width) + "x" +
                    std::to_string(size.height) + " pixels",
                FailureReason::TooLarge);
  }
  return PixbufPtr(pixbuf);
}

void SetPictureOptions(GdkPixbuf* pixbuf, int orientation, std::string_view icc) {
  // Numbers outside 2 to 8 leave the option unset, which viewers take as upright.
  if (orientation > 1 && orientation <= 8) {
    gdk_pixbuf_set_option(pixbuf, "orientation", std::to_string(orientation).c_str());
  }
  if (!icc.empty()) {
    gchar* encoded = g_base64_encode(reinterpret_cast<const guchar*>(icc.data()), icc.size());
    gdk_pixbuf_set_option(pixbuf, "icc-profile", encoded);
    // The option keeps its own copy, so the encoded text is freed here.
    g_free(encoded);
  }
}

}  // namespace tavrin
