#include "app/ui/external_link.h"

#include <chrono>

#include "app/desktop_open.h"

namespace tavrin::app {

namespace {
constexpr auto kUnopenedToast = std::chrono::seconds(4);

void toastUnopened(App& app, const std::string& url) {
  app.ShowToast(ToastKind::Failure, app.tr->Tf("Error_NoBrowserFmt", url), kUnopenedToast);
}
}  // namespace

void openURLInBackground(App& app, std::string url) {
  // Later, from the program's own queue on the interface thread: the click's frame is not held
  // up, and a request still queued when the program ends is dropped rather than sent to a
  // desktop that is gone.
  app.Dispatch([&app, url = std::move(url)] {
    auto unopened = [post = app.Dispatcher(), &app, url] {
      post([&app, url] { toastUnopened(app, url); });
    };
    if (!openExternalURL(app.hasWindow() ? app.win : nullptr, url, unopened))
      toastUnopened(app, url);
  });
}

}  // namespace tavrin::app
