#pragma once
// Leaving the program for the desktop: a web page, a file in its default application, a file
// shown in the file manager. Each tries GTK's call on the window, then GIO's default
// application, then the commands "gio open" and "xdg-open"; the first that works counts.
//   Status s = openExternalURL(app.win, "https://example.org");    // any thread
//   Status s = openLocalPath(app.win, "/photos/a.jpg");             // interface thread
//   openTaskFile(app, task);    // a toast when it fails
//   revealTaskFile(app, task);  // selects it in the file manager, else opens its folder

#include <string>

#include "app/app.h"
#include "app/desktop.h"

namespace tavrin::app {

// `desktop` may be null (no window): only the commands are tried.
Status openExternalURL(Desktop* desktop, const std::string& url);
Status openLocalPath(Desktop* desktop, const std::string& path);

void openTaskFile(App& app, const TaskRef& task);
void revealTaskFile(App& app, const TaskRef& task);

// Starts program (looked up on the search path) with args, without a shell; a background
// thread reaps it. False when it could not be started.
bool startDetached(const std::string& program, const std::vector<std::string>& args);

}  // namespace tavrin::app
