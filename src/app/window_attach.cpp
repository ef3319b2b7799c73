/*
 * Ties App to its window: attaches the queue, copies the current maximized and full-screen flags,
 * then keeps them current through changes posted to the dispatcher.
 */
#include "app/app.h"
#include "app/dispatch_queue.h"
#include "app/preferences.h"

namespace tavrin::app {

void App::SetWindow(Desktop* desktop) {
  win = desktop;
  queue_->Attach(desktop);
  if (hasWindow()) {
    nameWindow(*this);
    // Gives the starting values; the callback below brings later ones.
    const WindowFlags flags = win->WindowState();
    windowMaximized = flags.maximized;
    windowFullScreen = flags.fullScreen;
    win->OnWindowStateChanged([post = Dispatcher(), this](WindowFlags changed) {
      post([this, changed] {
        windowMaximized = changed.maximized;
        windowFullScreen = changed.fullScreen;
      });
    });
  }
}

}  // namespace tavrin::app
