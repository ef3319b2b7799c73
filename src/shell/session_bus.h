#pragma once
// Whether a session bus is there to ask, without GLib starting one of its own (autolaunch)
// when there is none.

namespace tavrin::shell {

bool SessionBusReachable();

// The desktop portal's bus name and the object its interfaces live on.
inline constexpr const char* kPortalName = "org.freedesktop.portal.Desktop";
inline constexpr const char* kPortalPath = "/org/freedesktop/portal/desktop";

}  // namespace tavrin::shell
