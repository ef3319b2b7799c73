// The loader's entry points as GdkPixbuf calls them, with the file whole and in chunks.

#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

extern "C" void fill_vtable(GdkPixbufModule* module);

namespace {

void askSize(int* width, int* height, gpointer user) {
  const int side = *static_cast<int*>(user);
  if (side > 0) {
    *width = std::min(*width, side);
    *height = std::min(*height, side);
  }
}
void prepared(GdkPixbuf*, GdkPixbufAnimation*, gpointer) {}
void updated(GdkPixbuf*, int, int, int, int, gpointer) {}

GdkPixbufModule loaderModule() {
  GdkPixbufModule module{};
  fill_vtable(&module);
  return module;
}

// One load as GdkPixbuf drives it: the file in chunks of `chunk` bytes (all at once for 0).
void load(const std::uint8_t* data, std::size_t size, std::size_t chunk, int side) {
  static const GdkPixbufModule module = loaderModule();
  GError* error = nullptr;
  gpointer context = module.begin_load(askSize, prepared, updated, &side, &error);
  if (context == nullptr) {
    g_clear_error(&error);
    return;
  }
  const std::size_t step = chunk == 0 ? std::max<std::size_t>(size, 1) : chunk;
  bool ok = true;
  for (std::size_t at = 0; ok && at < size; at += step) {
    ok = module.load_increment(context, data + at, static_cast<guint>(std::min(step, size - at)),
                               &error);
  }
  g_clear_error(&error);
  module.stop_load(context, &error);
  g_clear_error(&error);
}

}  // namespace

// Every input is a whole file: it is loaded at once at full size, then again in chunks of a
// length its own size picks, with a small size asked.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  load(data, size, 0, 0);
  load(data, size, 1 + size % 61, 16);
  return 0;
}
