#pragma once
// Opens the test's display for GTK. On a loaded machine the shared test display can refuse a
// connection for a moment, so it is tried for a while before the test gives up.

#include <glib.h>
#include <gtk/gtk.h>

namespace tavrin::shell {

inline bool openTestDisplay() {
  for (int attempt = 0; attempt < 50; ++attempt) {
    if (gtk_init_check(nullptr, nullptr)) return true;
    g_usleep(100 * 1000);
  }
  return false;
}

}  // namespace tavrin::shell
