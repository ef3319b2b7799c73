#pragma once
// Whether a session bus is there to ask, without GLib starting one of its own (autolaunch)
// when there is none.

namespace tavrin::shell {

bool SessionBusReachable();

}  // namespace tavrin::shell
