/*
 * Asks the desktop portal for a file dialog over D-Bus without blocking. One heap-allocated
 * PortalCall travels as user data from step to step: OpenWithPortal requests the bus, onBus
 * subscribes to the answer and calls OpenFile, onCalled checks the reply, and onResponse delivers
 * the paths. The step that ends the chain moves `done` out, deletes the call and only then runs
 * the callback, so nothing of this dialog is left when the caller reacts.
 */
#include "shell/portal_file_dialog.h"

#include <gio/gio.h>
#ifdef GDK_WINDOWING_X11
#include <gdk/gdkx.h>
#endif

#include <cstdio>
#include <memory>

#include "shell/session_bus.h"

namespace tavrin::shell {

namespace {

constexpr const char* kChooser = "org.freedesktop.portal.FileChooser";
constexpr const char* kRequest = "org.freedesktop.portal.Request";
// The response code of a confirmed dialog; another code gives an empty list, not nullopt.
constexpr unsigned kChosen = 0;

// One dialog asked of the portal, from the call until its answer.
struct PortalCall {
  GDBusConnection* bus = nullptr;
  unsigned subscription = 0;
  std::string parent, token = {};
  OpenDialogRequest request;
  PortalAnswer done;

  ~PortalCall() {
    // Unsubscribing needs the connection, so it comes before the unref. GDBus never gives out id
    // 0, which therefore marks a call that has not subscribed.
    if (subscription != 0) g_dbus_connection_signal_unsubscribe(bus, subscription);
    if (bus) g_object_unref(bus);
  }
  // The portal answers on an object named after our bus name and the call's token.
  std::string requestPath() const {
    // For the bus name ":1.42" and the token "tavrin1" the path ends in "/request/1_42/tavrin1"; a
    // dot is not allowed in an object path.
    std::string sender = g_dbus_connection_get_unique_name(bus) + 1;  // without the ':'
    for (char& c : sender)
      if (c == '.') c = '_';
    return std::string(kPortalPath) + "/request/" + sender + "/" + token;
  }
};

std::string parentHandle(GtkWindow* parent) {
  // A widget has a GdkWindow only once realised; before that, as without a parent, the handle is
  // empty.
  GdkWindow* window = parent ? gtk_widget_get_window(GTK_WIDGET(parent)) : nullptr;
#ifdef GDK_WINDOWING_X11
  if (window && GDK_IS_X11_WINDOW(window)) {
    char handle[32];
    // The window id in hexadecimal without a prefix: 0x3a00007 gives "x11:3a00007".
    std::snprintf(handle, sizeof handle, "x11:%lx", gdk_x11_window_get_xid(window));
    return handle;
  }
#endif
  (void)window;  // elsewhere the dialog stands on its own
  return "";
}

// Returns a floating value that the dictionary in options() takes over. Spelling out the types
// lets a filter without extensions form a valid empty array, whose type could not be inferred from
// its elements.
GVariant* filters(const std::vector<DialogFilter>& list) {
  GVariantBuilder filters;
  g_variant_builder_init(&filters, G_VARIANT_TYPE("a(sa(us))"));
  for (const DialogFilter& f : list) {
    GVariantBuilder patterns;
    g_variant_builder_init(&patterns, G_VARIANT_TYPE("a(us)"));
    for (const std::string& ext : f.extensions)
      g_variant_builder_add(&patterns, "(us)", 0u, CaseFreePattern(ext).c_str());
    g_variant_builder_add(&filters, "(sa(us))", f.name.c_str(), &patterns);
  }
  return g_variant_builder_end(&filters);
}

GVariant* options(const PortalCall& call) {
  GVariantBuilder all;
  g_variant_builder_init(&all, G_VARIANT_TYPE_VARDICT);
  // Must be the token requestPath() uses, or the subscription would listen on another object.
  g_variant_builder_add(&all, "{sv}", "handle_token", g_variant_new_string(call.token.c_str()));
  g_variant_builder_add(&all, "{sv}", "modal", g_variant_new_boolean(TRUE));
  // Choosing folders rules out a multiple choice: a request with both set asks for one folder.
  g_variant_builder_add(&all, "{sv}", "multiple",
                        g_variant_new_boolean(call.request.multiple && !call.request.folder));
  g_variant_builder_add(&all, "{sv}", "directory", g_variant_new_boolean(call.request.folder));
  if (!call.request.filters.empty())
    g_variant_builder_add(&all, "{sv}", "filters", filters(call.request.filters));
  return g_variant_builder_end(&all);
}

// The array is ours but its strings belong to `results`, so g_free releases the array alone and
// `results` must outlive the loop. A URI without a local path is left out, so the list may be
// shorter than the choice.
std::vector<std::string> chosenPaths(GVariant* results) {
  std::vector<std::string> paths;
  const gchar** uris = nullptr;
  if (!g_variant_lookup(results, "uris", "^a&s", &uris)) return paths;
  for (const gchar** uri = uris; *uri; ++uri) {
    GFile* file = g_file_new_for_uri(*uri);
    if (gchar* path = g_file_get_path(file)) {
      paths.emplace_back(path);
      g_free(path);
    }
    g_object_unref(file);
  }
  g_free(uris);
  return paths;
}

void onResponse(GDBusConnection*, const char*, const char*, const char*, const char*,
                GVariant* parameters, gpointer data) {
  // Takes the call over; its destructor also ends the subscription.
  std::unique_ptr<PortalCall> call(static_cast<PortalCall*>(data));
  guint32 response = 0;
  GVariant* results = nullptr;
  g_variant_get(parameters, "(u@a{sv})", &response, &results);
  std::vector<std::string> paths;
  if (response == kChosen) paths = chosenPaths(results);
  g_variant_unref(results);
  PortalAnswer done = std::move(call->done);
  call.reset();
  done(std::move(paths));
}

void onCalled(GObject* source, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<PortalCall*>(data);
  GError* error = nullptr;
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &error);
  if (!reply) {  // no portal, or none with a file chooser
    g_error_free(error);
    PortalAnswer done = std::move(call->done);
    delete call;
    done(std::nullopt);
    return;
  }
  const gchar* handle = nullptr;
  // `handle` points into the reply, which is therefore released last. On this path the call lives
  // on, waiting for onResponse.
  g_variant_get(reply, "(&o)", &handle);
  // Portals before version 0.9 name the request object themselves.
  if (handle != call->requestPath()) {
    g_dbus_connection_signal_unsubscribe(call->bus, call->subscription);
    // The new id replaces the old one, so the destructor ends the subscription in force.
    call->subscription = g_dbus_connection_signal_subscribe(
        call->bus, kPortalName, kRequest, "Response", handle, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
        onResponse, call, nullptr);
  }
  g_variant_unref(reply);
}

void onBus(GObject*, GAsyncResult* result, gpointer data) {
  auto* call = static_cast<PortalCall*>(data);
  call->bus = g_bus_get_finish(result, nullptr);
  if (!call->bus) {
    PortalAnswer done = std::move(call->done);
    delete call;
    done(std::nullopt);
    return;
  }
  static unsigned calls = 0;
  // The counter gives each dialog its own request path, so two open at once do not get each
  // other's answers. It is set before requestPath() and options() read it.
  call->token = "tavrin" + std::to_string(++calls);
  // Listening before asking: the answer may come before the call returns.
  call->subscription = g_dbus_connection_signal_subscribe(
      call->bus, kPortalName, kRequest, "Response", call->requestPath().c_str(), nullptr,
      G_DBUS_SIGNAL_FLAGS_NONE, onResponse, call, nullptr);
  // The reply only names the request object; the choice arrives as a signal, so the default
  // timeout (-1) does not limit how long the user may take.
  g_dbus_connection_call(call->bus, kPortalName, kPortalPath, kChooser, "OpenFile",
                         g_variant_new("(ss@a{sv})", call->parent.c_str(),
                                       call->request.title.c_str(), options(*call)),
                         G_VARIANT_TYPE("(o)"), G_DBUS_CALL_FLAGS_NONE, -1, nullptr, onCalled,
                         call);
}

}  // namespace

void OpenWithPortal(GtkWindow* parent, const OpenDialogRequest& request, PortalAnswer done) {
  if (!SessionBusReachable()) {
    done(std::nullopt);
    return;
  }
  // The request is copied and the parent's handle taken now, so the later steps touch neither the
  // caller's request nor the GtkWindow.
  auto* call =
      new PortalCall{.parent = parentHandle(parent), .request = request, .done = std::move(done)};
  g_bus_get(G_BUS_TYPE_SESSION, nullptr, onBus, call);
}

}  // namespace tavrin::shell
