#include "app/ui/external_link.h"

#include "app/desktop_open.h"

namespace tavrin::app {

void openURLInBackground(App& app, std::string url) {
  // Later, from the program's own queue on the interface thread: the click's frame is not held
  // up, and a request still queued when the program ends is dropped rather than sent to a
  // desktop that is gone. A failure to open is not reported.
  app.Dispatch([&app, url = std::move(url)] {
    static_cast<void>(openExternalURL(app.hasWindow() ? app.win : nullptr, url));
  });
}

}  // namespace tavrin::app
