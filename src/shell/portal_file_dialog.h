#pragma once
// The desktop portal's file chooser (org.freedesktop.portal.FileChooser). Its dialog runs in the
// portal's own process, in the desktop's own kind (GNOME's, KDE's, ...), and GTK's in-process
// chooser is only the fallback: that one loses the keys typed right after a "/" (they reach its
// location entry before the entry is shown, each with a Gtk-CRITICAL on our standard error).
//   OpenWithPortal(window, request, [](std::optional<std::vector<std::string>> paths) {
//     if (!paths) ...;  // no portal answered: show another dialog
//   });
// Main thread only; `done` runs on it later, exactly once: the chosen paths (empty when
// cancelled), or nullopt when there is no session bus, no portal or no chooser behind it.

#include <gtk/gtk.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "shell/file_dialog.h"

namespace tavrin::shell {

using PortalAnswer = std::function<void(std::optional<std::vector<std::string>>)>;

void OpenWithPortal(GtkWindow* parent, const OpenDialogRequest& request, PortalAnswer done);

}  // namespace tavrin::shell
