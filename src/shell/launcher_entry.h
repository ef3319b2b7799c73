#pragma once
// Progress on the program's launcher icon (docks and panels that follow the
// com.canonical.Unity.LauncherEntry signal: Dash to Dock, Plank, KDE's task manager, ...).
//   LauncherEntry entry("application://org.tavrin.Tavrin.desktop");
//   entry.Set(true, 0.25);    // shows a quarter
//   entry.Set(false, 0);      // hides it
// Without a session bus nothing is sent. Main thread only.

#include <gio/gio.h>

#include <string>

namespace tavrin::shell {

class LauncherEntry {
 public:
  explicit LauncherEntry(std::string appUri);
  ~LauncherEntry();
  LauncherEntry(const LauncherEntry&) = delete;
  LauncherEntry& operator=(const LauncherEntry&) = delete;

  void Set(bool visible, double fraction);

 private:
  std::string uri_;
  GDBusConnection* bus_ = nullptr;
  bool lastVisible_ = false;
  double lastFraction_ = -1;
};

}  // namespace tavrin::shell
