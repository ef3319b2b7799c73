#pragma once
// Moves a file to the desktop trash of the user, as a file manager would.

#include <string>

#include "model/error.h"

namespace tavrin::cli {

Status MoveToDesktopTrash(const std::string& path);

}  // namespace tavrin::cli
