#pragma once
// The desktop's own open dialog (through the portal where there is one), never blocking the
// main loop:
//   ShowOpenDialog(window, {.title = "Select photos", .filters = {{"Images", {"jpg", "png"}}},
//                           .multiple = true},
//                  [](std::vector<std::string> paths) { ... });   // empty when cancelled
// Main thread only; `done` runs on it later, exactly once.

#include <gtk/gtk.h>

#include <functional>
#include <string>
#include <vector>

namespace tavrin::shell {

struct DialogFilter {
  std::string name;
  std::vector<std::string> extensions;  // without the dot
};

struct OpenDialogRequest {
  std::string title;
  std::vector<DialogFilter> filters;
  bool folder = false, multiple = false;
};

void ShowOpenDialog(GtkWindow* parent, const OpenDialogRequest& request,
                    std::function<void(std::vector<std::string>)> done);

// Closes GTK's own dialog, if one is open, as if cancelled: while it is open its modal grab keeps
// the window from closing.
void CloseOpenDialog();

// "*.[jJ][pP][gG]": the name pattern of an extension in either letter case.
std::string CaseFreePattern(const std::string& extension);

}  // namespace tavrin::shell
