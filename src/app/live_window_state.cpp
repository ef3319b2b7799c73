/*
 * Delays saving the window's state until its geometry has been quiet for a while: each change
 * restarts one GLib timer, whose callback calls LiveSave::save().
 */
#include "app/live_window_state.h"

#include <memory>

#include "model/window_state.h"

namespace tavrin::app {

namespace {
// Window events, the timer and the save all run on the main loop, so no lock is needed.
struct LiveSave {
  shell::MainWindow* window;
  std::string key;
  bool closed = false;
  unsigned timer = 0;

  void save() {
    // Cleared even when nothing gets saved: the GLib source ends after this call, so its id must
    // not be passed to g_source_remove() later.
    timer = 0;
    if (closed || window->Minimized()) return;
    (void)persistWindowState(WindowStateFilePath(), key, window->Maximized(), window->FullScreen(),
                             window->Bounds(), {});
  }
};
}  // namespace

void AttachLiveWindowStatePersistence(shell::MainWindow* window, const std::string& key) {
  if (!window || key.empty()) return;
  // The two window callbacks share ownership; the timer holds only a raw pointer, so OnClosed
  // cancels it.
  auto live = std::make_shared<LiveSave>(LiveSave{window, key});
  window->OnGeometryChanged([live] {
    if (live->closed) return;
    if (live->timer) g_source_remove(live->timer);
    live->timer = g_timeout_add(
        kWindowStateSaveDelayMs,
        [](gpointer data) {
          static_cast<LiveSave*>(data)->save();
          return G_SOURCE_REMOVE;
        },
        live.get());
  });
  window->OnClosed([live] {
    live->closed = true;
    if (live->timer) g_source_remove(live->timer);
    live->timer = 0;
  });
}

}  // namespace tavrin::app
