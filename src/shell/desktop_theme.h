#pragma once
// Whether the desktop wants a dark interface, kept current while the program runs.
//   DesktopTheme theme([&] { host.Redraw(); });   // called on the main loop after a change
//   bool dark = theme.Dark();
// Sources, strongest first: the GTK_THEME variable ("Adwaita:dark"), with which GTK itself draws
// whatever the desktop prefers; the desktop portal's org.freedesktop.appearance color-scheme
// (1 dark, 2 light, 0 no preference); GSettings org.gnome.desktop.interface color-scheme
// ("prefer-dark" / "prefer-light"); then GTK's gtk-application-prefer-dark-theme and its theme
// name (ThemeNameIsDark). Without a session bus the portal is simply not asked.
// Create and use on the GTK main thread after gtk_init.

#include <gio/gio.h>
#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string_view>

namespace tavrin::shell {

// A GTK theme name, with GTK_THEME's ":variant" if any, that names a dark theme: the "dark"
// variant, or "dark" as a word of the name ("Adwaita-dark", "Mint-Y-Dark-Aqua", not
// "Arc-Darker", whose windows are light).
bool ThemeNameIsDark(std::string_view name);

class DesktopTheme {
 public:
  explicit DesktopTheme(std::function<void()> changed);
  ~DesktopTheme();
  DesktopTheme(const DesktopTheme&) = delete;
  DesktopTheme& operator=(const DesktopTheme&) = delete;

  bool Dark() const;

 private:
  enum class Scheme { NoPreference, Dark, Light };
  static Scheme fromPortal(unsigned value);
  void readGSettings();
  void notify() {
    if (changed_) changed_();
  }
  static void onBus(GObject*, GAsyncResult*, gpointer);
  static void onPortalRead(GObject*, GAsyncResult*, gpointer);
  static void onPortalChanged(GDBusConnection*, const char*, const char*, const char*, const char*,
                              GVariant*, gpointer);
  static void onGSettingsChanged(GSettings*, const char*, gpointer);
  static void onGtkChanged(GObject*, GParamSpec*, gpointer);

  std::function<void()> changed_;
  std::optional<bool> forced_;  // by GTK_THEME
  Scheme portal_ = Scheme::NoPreference, gsettings_ = Scheme::NoPreference;
  GtkSettings* gtk_ = nullptr;
  GSettings* settings_ = nullptr;
  GDBusConnection* bus_ = nullptr;
  GCancellable* cancel_ = nullptr;
  unsigned subscription_ = 0;
};

}  // namespace tavrin::shell
