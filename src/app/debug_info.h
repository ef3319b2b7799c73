#pragma once
// What a bug report needs to know about this copy of the program and its machine, as plain text
// the About window copies.

#include <string>

#include "app/app.h"

namespace tavrin::app {

std::string DebugInfo(const App& app);

}  // namespace tavrin::app
