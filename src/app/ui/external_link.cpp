#include "app/ui/external_link.h"

#include <thread>

namespace tavrin::app {

void openURLInBackground(App& app, std::string url) {
  DispatchFunc dispatch = app.Dispatcher();
  App* target = &app;
  // Detached: the dispatcher drops the request when the record is gone.
  std::thread([dispatch, target, url = std::move(url)] {
    dispatch([target, url] {
      if (target->hasWindow()) (void)target->win->ShowURI(url);
    });
  }).detach();
}

}  // namespace tavrin::app
