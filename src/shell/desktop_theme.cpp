// Desktop dark preference (desktop_theme.h): GTK_THEME, the portal, GSettings, GTK settings.
#include "shell/desktop_theme.h"

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

#include "shell/session_bus.h"

namespace tavrin::shell {
namespace {

constexpr const char* kPortalSettings = "org.freedesktop.portal.Settings";
constexpr const char* kAppearance = "org.freedesktop.appearance";

// The portal wraps the value in one or two variants depending on its version.
GVariant* unwrap(GVariant* v) {
  // Takes a reference of its own and trades it for the inner value's at each layer, so the caller
  // must unref the result as well as v. An unboxed value comes back as it is.
  g_variant_ref(v);
  while (g_variant_is_of_type(v, G_VARIANT_TYPE_VARIANT)) {
    GVariant* inner = g_variant_get_variant(v);
    g_variant_unref(v);
    v = inner;
  }
  return v;
}

}  // namespace

// Looks for dark as a whole word in any letter case: Adwaita:dark matches by the part after the
// colon, Arc-Dark by its second word, and Darkly not at all.
bool ThemeNameIsDark(std::string_view name) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(g_ascii_tolower(c));
  const std::size_t colon = lower.rfind(':');
  if (colon != std::string::npos && lower.compare(colon + 1, std::string::npos, "dark") == 0) {
    return true;
  }
  const std::string_view words = std::string_view(lower).substr(0, colon);
  // In arc-dark the words span 0 to 3 and 4 to 8. After a trailing separator start equals the
  // size, which gives one empty word and then ends the loop.
  for (std::size_t start = 0; start <= words.size();) {
    std::size_t end = words.find_first_of("-_ .", start);
    if (end == std::string_view::npos) end = words.size();
    if (words.substr(start, end - start) == "dark") return true;
    start = end + 1;
  }
  return false;
}

// 0 and unknown numbers mean no preference, so that Dark goes on to the next source.
DesktopTheme::Scheme DesktopTheme::fromPortal(unsigned value) {
  return value == 1 ? Scheme::Dark : value == 2 ? Scheme::Light : Scheme::NoPreference;
}

DesktopTheme::DesktopTheme(std::function<void()> changed) : changed_(std::move(changed)) {
  if (const char* forced = std::getenv("GTK_THEME"); forced && *forced) {
    forced_ = ThemeNameIsDark(forced);
    return;  // GTK follows nothing else then, and neither do we
  }
  gtk_ = gtk_settings_get_default();
  if (gtk_) {
    g_signal_connect(gtk_, "notify::gtk-application-prefer-dark-theme", G_CALLBACK(onGtkChanged),
                     this);
    g_signal_connect(gtk_, "notify::gtk-theme-name", G_CALLBACK(onGtkChanged), this);
  }
  if (GSettingsSchemaSource* source = g_settings_schema_source_get_default()) {
    // g_settings_new aborts the program when the schema is not installed, as does reading an
    // unknown key, so both are looked up first.
    GSettingsSchema* schema =
        g_settings_schema_source_lookup(source, "org.gnome.desktop.interface", TRUE);
    if (schema && g_settings_schema_has_key(schema, "color-scheme")) {
      settings_ = g_settings_new("org.gnome.desktop.interface");
      // Connected before the first read: GSettings promises change signals only for a key read
      // while a handler was connected.
      g_signal_connect(settings_, "changed::color-scheme", G_CALLBACK(onGSettingsChanged), this);
      readGSettings();
    }
    if (schema) g_settings_schema_unref(schema);
  }
  if (SessionBusReachable()) {
    cancel_ = g_cancellable_new();
    // Finishes later in onBus; until the portal has replied, Dark answers from GSettings or GTK.
    g_bus_get(G_BUS_TYPE_SESSION, cancel_, onBus, this);
  }
}

DesktopTheme::~DesktopTheme() {
  // Pending calls hold this object as plain data. Cancelling makes their finish functions return
  // null, and onBus and onPortalRead then leave without touching it.
  if (cancel_) {
    g_cancellable_cancel(cancel_);
    g_object_unref(cancel_);
  }
  if (bus_) {
    if (subscription_) g_dbus_connection_signal_unsubscribe(bus_, subscription_);
    g_object_unref(bus_);
  }
  if (settings_) {
    g_signal_handlers_disconnect_by_data(settings_, this);
    g_object_unref(settings_);
  }
  // The default GtkSettings is borrowed, so it is disconnected but not unreferenced.
  if (gtk_) g_signal_handlers_disconnect_by_data(gtk_, this);
}

// The first source with an opinion decides: GTK_THEME, the portal, GSettings, then GTK's own
// settings, where either the flag or the theme name is enough. With the portal on light and
// GSettings on dark the answer is false.
bool DesktopTheme::Dark() const {
  if (forced_) return *forced_;
  if (portal_ != Scheme::NoPreference) return portal_ == Scheme::Dark;
  if (gsettings_ != Scheme::NoPreference) return gsettings_ == Scheme::Dark;
  if (!gtk_) return false;
  gboolean preferDark = FALSE;
  gchar* theme = nullptr;
  g_object_get(gtk_, "gtk-application-prefer-dark-theme", &preferDark, "gtk-theme-name", &theme,
               nullptr);
  const bool darkName = theme != nullptr && ThemeNameIsDark(theme);
  g_free(theme);
  return preferDark || darkName;
}

void DesktopTheme::readGSettings() {
  gchar* value = g_settings_get_string(settings_, "color-scheme");
  std::string v = value ? value : "";
  g_free(value);
  gsettings_ = v == "prefer-dark"    ? Scheme::Dark
               : v == "prefer-light" ? Scheme::Light
                                     : Scheme::NoPreference;
}

void DesktopTheme::onBus(GObject*, GAsyncResult* result, gpointer data) {
  GDBusConnection* bus = g_bus_get_finish(result, nullptr);
  if (!bus) return;  // cancelled (data may be gone) or no bus
  auto* self = static_cast<DesktopTheme*>(data);
  self->bus_ = bus;
  // Subscribed before the Read below is sent, so that a change made in between is not missed. The
  // subscription matches the namespace as first argument, which is why onPortalChanged checks only
  // the key.
  self->subscription_ = g_dbus_connection_signal_subscribe(
      bus, kPortalName, kPortalSettings, "SettingChanged", kPortalPath, kAppearance,
      G_DBUS_SIGNAL_FLAGS_NONE, onPortalChanged, self, nullptr);
  g_dbus_connection_call(bus, kPortalName, kPortalPath, kPortalSettings, "Read",
                         g_variant_new("(ss)", kAppearance, "color-scheme"), G_VARIANT_TYPE("(v)"),
                         G_DBUS_CALL_FLAGS_NONE, 2000, self->cancel_, onPortalRead, self);
}

void DesktopTheme::onPortalRead(GObject* source, GAsyncResult* result, gpointer data) {
  GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, nullptr);
  if (!reply) return;  // no portal, or cancelled
  GVariant* boxed = g_variant_get_child_value(reply, 0);
  GVariant* value = unwrap(boxed);
  auto* self = static_cast<DesktopTheme*>(data);
  // A value of another type leaves portal_ as it was and notifies nobody.
  if (g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
    self->portal_ = fromPortal(g_variant_get_uint32(value));
    self->notify();
  }
  g_variant_unref(value);
  g_variant_unref(boxed);
  g_variant_unref(reply);
}

void DesktopTheme::onPortalChanged(GDBusConnection*, const char*, const char*, const char*,
                                   const char*, GVariant* parameters, gpointer data) {
  const char* ns = nullptr;
  const char* key = nullptr;
  GVariant* boxed = nullptr;
  // The v format already takes off one layer, so boxed may be the number itself; unwrap still adds
  // a reference, which keeps the two unrefs below balanced.
  g_variant_get(parameters, "(&s&sv)", &ns, &key, &boxed);
  GVariant* value = unwrap(boxed);
  auto* self = static_cast<DesktopTheme*>(data);
  if (g_strcmp0(key, "color-scheme") == 0 && g_variant_is_of_type(value, G_VARIANT_TYPE_UINT32)) {
    self->portal_ = fromPortal(g_variant_get_uint32(value));
    self->notify();
  }
  g_variant_unref(value);
  g_variant_unref(boxed);
}

void DesktopTheme::onGSettingsChanged(GSettings*, const char*, gpointer data) {
  auto* self = static_cast<DesktopTheme*>(data);
  // The cached value must be refreshed first, since Dark reads gsettings_ and not GSettings
  // itself.
  self->readGSettings();
  self->notify();
}

// Nothing to refresh here: Dark reads both GTK properties afresh whenever it gets that far.
void DesktopTheme::onGtkChanged(GObject*, GParamSpec*, gpointer data) {
  static_cast<DesktopTheme*>(data)->notify();
}

}  // namespace tavrin::shell
