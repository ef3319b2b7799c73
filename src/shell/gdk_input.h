#pragma once
// Translation of GDK input into the toolkit's terms.
//   ui::Key k = KeyFromKeyval(GDK_KEY_KP_Enter);         // Key::Enter (keypad folded in)
//   unsigned m = ModsFromState(GDK_CONTROL_MASK | GDK_SHIFT_MASK);   // Ctrl | Shift
//   std::vector<std::string> paths = PathsFromUriList("file:///a%20b.jpg\r\n");  // {"/a b.jpg"}
//   KeyFromKeyvals(GDK_KEY_Cyrillic_shcha, {GDK_KEY_o});   // Key::O (Ctrl+O, Russian layout)
// Letters match whatever the Shift state (Ctrl+Shift+O arrives as GDK_KEY_O). Lines of a
// uri-list that are comments, not file URIs, or not local paths are skipped.

#include <string>
#include <string_view>
#include <vector>

#include "toolkit/input.h"

namespace tavrin::shell {

ui::Key KeyFromKeyval(unsigned keyval);
// The key of a keyval, else of the first of the same physical key's keyvals in the other
// layouts (group 0 first) that is one: shortcuts work whatever the active layout.
ui::Key KeyFromKeyvals(unsigned keyval, const std::vector<unsigned>& otherLayouts);
unsigned ModsFromState(unsigned state);
std::vector<std::string> PathsFromUriList(std::string_view uriList);

}  // namespace tavrin::shell
