#pragma once
// Opening a task's file with its default application and showing it in the file manager, for
// the row's menu and reveal button. Failures reach the user as a toast.

#include <string>

#include "model/task.h"

namespace tavrin::app {

struct App;

void openTaskFile(App& app, const TaskRef& task);
// Selects the file in the file manager; a file that is gone has its folder opened instead.
void revealTaskFile(App& app, const TaskRef& task);

// "file://" and the absolute path, with every byte outside the unreserved set escaped.
std::string fileURI(const std::string& absolutePath);

}  // namespace tavrin::app
