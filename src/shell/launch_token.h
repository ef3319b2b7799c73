#pragma once
// What a launcher gives a program so that its window may take the focus, also under
// focus-stealing prevention, and so that the launcher's busy cursor ends when it shows.

#include <string>

namespace tavrin::shell {

struct LaunchToken {
  std::string activation;  // Wayland: XDG_ACTIVATION_TOKEN
  std::string startupId;   // X11 startup notification: DESKTOP_STARTUP_ID
};

}  // namespace tavrin::shell
