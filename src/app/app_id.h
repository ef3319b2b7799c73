#pragma once
// The one name the desktop knows the window program by: the bus name of the single instance,
// the program name (the window's class on X11, its app id on Wayland), the desktop file, the
// icon and the AppStream component all carry it.

namespace tavrin::app {

inline constexpr const char* kAppId = "org.tavrin.Tavrin";
inline constexpr const char* kLauncherUri = "application://org.tavrin.Tavrin.desktop";

}  // namespace tavrin::app
