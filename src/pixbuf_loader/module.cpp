// The GdkPixbuf entry points: the format's description, and the incremental load of one file.
// Whatever happens inside, only a GError leaves: this code runs in every program that shows
// pictures through GdkPixbuf.

#define GDK_PIXBUF_ENABLE_BACKEND
#include <gdk-pixbuf/gdk-pixbuf-io.h>
#include <gdk-pixbuf/gdk-pixbuf.h>

#include <exception>
#include <new>
#include <optional>

#include "pixbuf_loader/jxl_load.h"

namespace tavrin {
namespace {

// Connects GdkPixbuf's incremental loading to JxlLoad. beginLoad makes a LoadContext that travels
// through the caller as an opaque pointer, loadIncrement adds bytes to it, and stopLoad decodes,
// reports the picture and deletes the context on success and failure alike. The size callback is
// asked as soon as the header is known and its answer kept in `wanted`, while the pixels come only
// in stopLoad. These steps run inside guarded, which turns failures and standard exceptions into a
// GError.
struct LoadContext {
  GdkPixbufModuleSizeFunc askSize;
  GdkPixbufModulePreparedFunc prepared;
  GdkPixbufModuleUpdatedFunc updated;
  gpointer user;
  JxlLoad load{};
  std::optional<PictureSize> wanted = {};
};

// Returns FALSE so that callers can report and leave in one statement. Only TooLarge becomes the
// memory code; other reasons count as a corrupt image.
gboolean fail(GError** error, const Error& why) {
  const int code = why.reason == FailureReason::TooLarge ? GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY
                                                         : GDK_PIXBUF_ERROR_CORRUPT_IMAGE;
  g_set_error(error, GDK_PIXBUF_ERROR, code, "JPEG XL: %s", why.message.c_str());
  return FALSE;
}

// The caller hears the picture's size once, and may ask for another; none at all ends the load.
Status askSize(LoadContext& context) {
  // add comes here after each piece, so the question goes out with the piece that completes the
  // header, and a filled `wanted` keeps it from being repeated.
  if (context.wanted || !context.load.Header()) return {};
  const PictureSize size = context.load.Header()->size;
  // The callback may overwrite both numbers. An answer of 400x300 for a 4000x3000 picture lets
  // Decode shrink a carried JPEG.
  int width = static_cast<int>(size.width), height = static_cast<int>(size.height);
  context.askSize(&width, &height, context.user);
  if (width <= 0 || height <= 0) return Fail("the caller asked for no pixels");
  context.wanted =
      PictureSize{static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height)};
  return {};
}

Status add(LoadContext& context, std::string_view bytes) {
  if (Status s = context.load.Add(bytes); !s) return s;
  return askSize(context);
}

// Close comes first because Add may have put off the header until the bytes double. askSize then
// fills `wanted`, if no earlier piece did, before Decode reads it.
Status finish(LoadContext& context) {
  if (Status s = context.load.Close(); !s) return s;
  if (Status s = askSize(context); !s) return s;
  Result<PixbufPtr> pixbuf = context.load.Decode(*context.wanted);
  if (!pixbuf) return pixbuf.error();
  GdkPixbuf* p = pixbuf->get();
  const JxlHeader& header = *context.load.Header();
  // The options go on before the callback, which may read them as soon as it has the pixbuf.
  SetPictureOptions(p, header.orientation, header.icc);
  // The pixbuf is only lent: the reference held here is dropped on return, so a receiver that
  // keeps it must take its own.
  context.prepared(p, nullptr, context.user);
  if (context.updated) {
    context.updated(p, 0, 0, gdk_pixbuf_get_width(p), gdk_pixbuf_get_height(p), context.user);
  }
  return {};
}

// Runs a step, turning a failure or anything thrown into a GError.
template <typename Step>
gboolean guarded(GError** error, Step&& step) {
  // bad_alloc is caught ahead of its base std::exception, or it would be reported as a corrupt
  // image.
  try {
    if (Status s = step(); !s) return fail(error, s.error());
    return TRUE;
  } catch (const std::bad_alloc&) {
    return fail(error, Fail("not enough memory", FailureReason::TooLarge));
  } catch (const std::exception& e) {
    return fail(error, Fail(e.what()));
  }
}

gpointer beginLoad(GdkPixbufModuleSizeFunc askSize, GdkPixbufModulePreparedFunc prepared,
                   GdkPixbufModuleUpdatedFunc updated, gpointer user, GError** error) {
  LoadContext* context = nullptr;
  guarded(error, [&]() -> Status {
    context = new LoadContext{askSize, prepared, updated, user};
    return {};
  });
  // Still null if the allocation failed, with the error already set.
  return context;
}

gboolean loadIncrement(gpointer data, const guchar* bytes, guint size, GError** error) {
  auto& context = *static_cast<LoadContext*>(data);
  return guarded(error, [&] { return add(context, {reinterpret_cast<const char*>(bytes), size}); });
}

gboolean stopLoad(gpointer data, GError** error) {
  auto* context = static_cast<LoadContext*>(data);
  const gboolean ok = guarded(error, [&] { return finish(*context); });
  delete context;
  return ok;
}

}  // namespace
}  // namespace tavrin

extern "C" {

// GdkPixbuf looks up this function and fill_info by name in the module, hence the C linkage and
// the export.
G_MODULE_EXPORT void fill_vtable(GdkPixbufModule* module) {
  module->begin_load = tavrin::beginLoad;
  module->stop_load = tavrin::stopLoad;
  module->load_increment = tavrin::loadIncrement;
}

// The arrays are static because GdkPixbuf goes on using the pointers after the call. In a mask, a
// space asks for the exact byte and 'z' for a zero, which a C string could not hold.
G_MODULE_EXPORT void fill_info(GdkPixbufFormat* info) {
  // A bare codestream, and the container's signature box (its size field's zeros masked).
  static GdkPixbufModulePattern signature[] = {
      {const_cast<char*>("\xFF\x0A"), const_cast<char*>("  "), 100},
      {const_cast<char*>("zzz\x0CJXL \x0D\x0A\x87\x0A"), const_cast<char*>("zzz         "), 100},
      {nullptr, nullptr, 0},
  };
  static const gchar* mimeTypes[] = {"image/jxl", nullptr};
  static const gchar* extensions[] = {"jxl", nullptr};
  info->name = const_cast<gchar*>("jxl");
  info->signature = signature;
  info->description = const_cast<gchar*>("JPEG XL image");
  info->mime_types = const_cast<gchar**>(mimeTypes);
  info->extensions = const_cast<gchar**>(extensions);
  info->flags = GDK_PIXBUF_FORMAT_THREADSAFE;
  info->license = const_cast<gchar*>("MIT");
}

}  // extern "C"
