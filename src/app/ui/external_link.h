#pragma once
// Opens a web address in the desktop's browser without holding up a frame.

#include <string>

#include "app/app.h"

namespace tavrin::app {

// Opens it after the current frame, on the interface thread; a toast says when nothing could.
void openURLInBackground(App& app, std::string url);

}  // namespace tavrin::app
