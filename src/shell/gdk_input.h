#pragma once
// Translation of GDK input into the toolkit's terms.
//   ui::Key k = KeyFromKeyval(GDK_KEY_KP_Enter);         // Key::Enter (keypad folded in)
//   unsigned m = ModsFromState(GDK_CONTROL_MASK | GDK_SHIFT_MASK);   // Ctrl | Shift
//   std::vector<std::string> paths = PathsFromUriList("file:///a%20b.jpg\r\n");  // {"/a b.jpg"}
// Letters match whatever the Shift state (Ctrl+Shift+O arrives as GDK_KEY_O). Lines of a
// uri-list that are comments, not file URIs, or not local paths are skipped.

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/input.h"

namespace tavrin::shell {

ui::Key KeyFromKeyval(unsigned keyval);
unsigned ModsFromState(unsigned state);
std::vector<std::string> PathsFromUriList(std::string_view uriList);

}  // namespace tavrin::shell
