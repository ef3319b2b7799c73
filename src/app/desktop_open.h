#pragma once
// Leaving the program for the desktop: a web page, a file in its default application, a file
// shown in the file manager. Each tries GTK's call on the window, then GIO's default
// application, then the commands "gio open" and "xdg-open"; the first that works counts. A
// command's verdict comes later: `unopened` runs, on a thread of the command's own, when every
// command that started failed (a desktop where nothing handles the file or address).
//   Status s = openExternalURL(app.win, "https://example.org", unopened);  // any thread
//   Status s = openLocalPath(app.win, "/photos/a.jpg", unopened);           // interface thread
//   openTaskFile(app, task);    // a toast when it fails or nothing opens it
//   revealTaskFile(app, task);  // selects it in the file manager, else opens its folder

#include <functional>
#include <string>

#include "app/app.h"
#include "app/desktop.h"

namespace tavrin::app {

// `desktop` may be null (no window): only the commands are tried.
Status openExternalURL(Desktop* desktop, const std::string& url,
                       std::function<void()> unopened = {});
Status openLocalPath(Desktop* desktop, const std::string& path,
                     std::function<void()> unopened = {});

void openTaskFile(App& app, const TaskRef& task);
void revealTaskFile(App& app, const TaskRef& task);

}  // namespace tavrin::app
