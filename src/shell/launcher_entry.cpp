/*
 * Broadcasts one program's progress as a D-Bus signal, sent only when the shown state changes.
 */
#include "shell/launcher_entry.h"

#include <algorithm>

namespace tavrin::shell {

namespace {
constexpr const char* kObjectPath = "/org/tavrin/Tavrin/LauncherEntry";
}

LauncherEntry::LauncherEntry(std::string appUri) : uri_(std::move(appUri)) {
  bus_ = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
}

LauncherEntry::~LauncherEntry() {
  // A dock could keep a bar whose owner has gone, so it is hidden first. The flush below matters
  // because emitting only queues the signal.
  if (bus_ && lastVisible_) Set(false, 0);
  if (bus_) {
    g_dbus_connection_flush_sync(bus_, nullptr, nullptr);
    g_object_unref(bus_);
  }
}

void LauncherEntry::Set(bool visible, double fraction) {
  fraction = std::clamp(fraction, 0.0, 1.0);
  // While hidden, a new fraction changes nothing to see: Set(false, 0.5) after Set(false, 0) sends
  // nothing.
  if (!bus_ || (visible == lastVisible_ && (!visible || fraction == lastFraction_))) return;
  lastVisible_ = visible;
  lastFraction_ = fraction;
  GVariantBuilder props;
  g_variant_builder_init(&props, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&props, "{sv}", "progress-visible", g_variant_new_boolean(visible));
  g_variant_builder_add(&props, "{sv}", "progress", g_variant_new_double(fraction));
  g_dbus_connection_emit_signal(bus_, nullptr, kObjectPath, "com.canonical.Unity.LauncherEntry",
                                "Update", g_variant_new("(sa{sv})", uri_.c_str(), &props), nullptr);
}

}  // namespace tavrin::shell
