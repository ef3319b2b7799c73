/*
 * Hands jobs to the desktop through GIO, GTK and D-Bus and turns GLib errors into Status values.
 * Showing a file first checks that the session bus can supply a file manager, then sends an
 * asynchronous request whose callback falls back to opening the folder. Work for the main loop
 * travels as a heap copy that the source's destroy callback deletes. CallOnMain adds a shared
 * record to wait on, and loopEnded ends that wait.
 */
#include "shell/desktop_actions.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>

namespace tavrin::shell {

namespace {

constexpr const char* kFileManager = "org.freedesktop.FileManager1";

// Takes over the error and frees it once the message is copied. A null error or an empty message
// gives the fallback.
Status fromGError(GError* error, const char* fallback) {
  std::string message = error && error->message && *error->message ? error->message : fallback;
  g_clear_error(&error);
  return Fail(std::move(message));
}

// Whether a name on the bus is served now or can be started on demand.
bool nameAvailable(GDBusConnection* bus, const char* name) {
  auto ask = [&](const char* method, GVariant* args) -> GVariant* {
    return g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                       "org.freedesktop.DBus", method, args, nullptr,
                                       G_DBUS_CALL_FLAGS_NONE, 1000, nullptr, nullptr);
  };
  bool available = false;
  if (GVariant* owned = ask("NameHasOwner", g_variant_new("(s)", name))) {
    g_variant_get(owned, "(b)", &available);
    g_variant_unref(owned);
  }
  if (available) return true;
  // Asked when nobody owns the name: a file manager that is not running still counts if the bus
  // can start it.
  if (GVariant* names = ask("ListActivatableNames", nullptr)) {
    GVariantIter* iter = nullptr;
    const char* entry = nullptr;
    g_variant_get(names, "(as)", &iter);
    while (!available && g_variant_iter_loop(iter, "&s", &entry))
      available = g_str_equal(entry, name);
    g_variant_iter_free(iter);
    g_variant_unref(names);
  }
  return available;
}

void openFolderOf(const std::string& path) {
  gchar* folder = g_path_get_dirname(path.c_str());
  (void)LaunchDefaultForUri(FileUri(folder));
  g_free(folder);
}

// Only success matters, not the reply's content; an error, the 10-second timeout included, opens
// the folder. The callback owns the path string and deletes it on both routes.
void onShowItemsDone(GObject* bus, GAsyncResult* result, gpointer data) {
  auto* path = static_cast<std::string*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(bus), result, &error);
  if (reply) {
    g_variant_unref(reply);
  } else {
    g_clear_error(&error);
    openFolderOf(*path);
  }
  delete path;
}

std::atomic<bool> loopEnded{false};

}  // namespace

Status MoveToTrash(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  GError* error = nullptr;
  const bool ok = g_file_trash(file, nullptr, &error);
  g_object_unref(file);
  if (ok) return {};
  return fromGError(error, "could not move the file to the trash");
}

// A native file is matched by its type, another URI by its scheme. A URI without a parsable scheme
// leaves app null and gives false.
bool HasDefaultHandler(const std::string& uri) {
  GAppInfo* app = nullptr;
  GFile* file = g_file_new_for_uri(uri.c_str());
  if (g_file_is_native(file)) {
    app = g_file_query_default_handler(file, nullptr, nullptr);
  } else if (gchar* scheme = g_uri_parse_scheme(uri.c_str())) {
    app = g_app_info_get_default_for_uri_scheme(scheme);
    g_free(scheme);
  }
  g_object_unref(file);
  if (!app) return false;
  g_object_unref(app);
  return true;
}

Status ShowUriOnWindow(GtkWindow* parent, const std::string& uri) {
  // GTK launches in the background and answers yes whatever then happens: ask it only when
  // the desktop has an application to answer.
  if (!HasDefaultHandler(uri)) return Fail("no application is registered for " + uri);
  GError* error = nullptr;
  if (gtk_show_uri_on_window(parent, uri.c_str(), gtk_get_current_event_time(), &error)) return {};
  return fromGError(error, "gtk_show_uri_on_window failed");
}

Status LaunchDefaultForUri(const std::string& uri) {
  GError* error = nullptr;
  if (g_app_info_launch_default_for_uri(uri.c_str(), nullptr, &error)) return {};
  return fromGError(error, "no default application for this file");
}

bool ShowItemInFileManager(const std::string& path) {
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
  if (!bus) return false;
  const bool available = nameAvailable(bus, kFileManager);
  if (available) {
    GVariantBuilder uris;
    g_variant_builder_init(&uris, G_VARIANT_TYPE("as"));
    g_variant_builder_add(&uris, "s", FileUri(path).c_str());
    // Returns at once, so true means that the request was sent, not that the item was shown. The
    // path is copied to the heap because the caller's string may be gone when onShowItemsDone
    // runs.
    g_dbus_connection_call(bus, kFileManager, "/org/freedesktop/FileManager1", kFileManager,
                           "ShowItems", g_variant_new("(ass)", &uris, ""), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, 10000, nullptr, onShowItemsDone,
                           new std::string(path));
  }
  g_object_unref(bus);
  return available;
}

void CopyTextToClipboard(const std::string& text) {
  gtk_clipboard_set_text(gtk_clipboard_get(GDK_SELECTION_CLIPBOARD), text.data(),
                         static_cast<int>(text.size()));
}

bool PixbufLoadsJxl() {
  GSList* formats = gdk_pixbuf_get_formats();
  bool found = false;
  for (GSList* f = formats; f != nullptr && !found; f = f->next) {
    auto* format = static_cast<GdkPixbufFormat*>(f->data);
    gchar** types = gdk_pixbuf_format_get_mime_types(format);
    found = !gdk_pixbuf_format_is_disabled(format) && types != nullptr &&
            g_strv_contains(types, "image/jxl");
    g_strfreev(types);
  }
  // Frees the list alone: the formats in it belong to GdkPixbuf.
  g_slist_free(formats);
  return found;
}

void PostToMainLoop(std::function<void()> fn) {
  g_idle_add_full(
      G_PRIORITY_DEFAULT_IDLE,
      [](gpointer data) {
        (*static_cast<std::function<void()>*>(data))();
        // One run per post; removing the source triggers the destroy callback, which deletes the
        // function.
        return G_SOURCE_REMOVE;
      },
      new std::function<void()>(std::move(fn)),
      [](gpointer data) { delete static_cast<std::function<void()>*>(data); });
}

std::string FileUri(const std::string& path) {
  GFile* file = g_file_new_for_path(path.c_str());
  gchar* uri = g_file_get_uri(file);
  std::string out = uri ? uri : "";
  g_free(uri);
  g_object_unref(file);
  return out;
}

Status CallOnMain(std::function<Status()> fn) {
  // The main thread must not queue and wait: it would block the very loop that has to run fn.
  if (g_main_context_is_owner(g_main_context_default())) return fn();
  struct Call {
    std::function<Status()> fn;
    std::mutex mutex;
    std::condition_variable cv;
    std::optional<Status> result;
  };
  // Shared with the queued callback, since a waiter that gives up may leave while the callback
  // still holds the record.
  auto call = std::make_shared<Call>();
  call->fn = std::move(fn);
  if (loopEnded) return Fail("the window has closed");
  g_main_context_invoke_full(
      nullptr, G_PRIORITY_DEFAULT,
      [](gpointer data) {
        auto& c = *static_cast<std::shared_ptr<Call>*>(data);
        // fn runs before the mutex is taken, so a slow one does not keep the waiter from waking to
        // check loopEnded.
        Status s = c->fn();
        std::lock_guard lock(c->mutex);
        c->result = std::move(s);
        c->cv.notify_all();
        return G_SOURCE_REMOVE;
      },
      new std::shared_ptr<Call>(call),
      [](gpointer data) { delete static_cast<std::shared_ptr<Call>*>(data); });
  std::unique_lock lock(call->mutex);
  // Testing the result before the flag lets a finished call report its result even if the loop has
  // ended since.
  while (!call->result) {
    if (loopEnded) return Fail("the window has closed");
    // MainLoopEnded sets the flag without a notify, so this 100 ms limit is what makes a waiter
    // notice it.
    call->cv.wait_for(lock, std::chrono::milliseconds(100));
  }
  return std::move(*call->result);
}

void MainLoopEnded() {
  loopEnded = true;
}

}  // namespace tavrin::shell
