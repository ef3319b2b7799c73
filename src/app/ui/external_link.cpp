#include "app/ui/external_link.h"

#include <thread>

#include "app/desktop_open.h"

namespace tavrin::app {

void openURLInBackground(App& app, std::string url) {
  Desktop* desktop = app.hasWindow() ? app.win : nullptr;
  // A slow launcher must not hold up a frame; a failure to open is not reported.
  std::thread([desktop, url = std::move(url)] { (void)openExternalURL(desktop, url); }).detach();
}

}  // namespace tavrin::app
