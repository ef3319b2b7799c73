#pragma once
// Lets GLib's default main loop run for a while: a real window maps, draws and settles.

#include <glib.h>

namespace tavrin::bench {

inline void runMainLoopFor(unsigned ms) {
  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  g_timeout_add(
      ms,
      [](gpointer l) {
        g_main_loop_quit(static_cast<GMainLoop*>(l));
        return G_SOURCE_REMOVE;
      },
      loop);
  g_main_loop_run(loop);
  g_main_loop_unref(loop);
}

}  // namespace tavrin::bench
