// GDK input translation (gdk_input.h).
#include "shell/gdk_input.h"

#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

namespace tavrin::shell {

using ui::Key;

Key KeyFromKeyval(unsigned keyval) {
  // Only letters are tested in lowercase, so Shift and Caps Lock don't matter: GDK_KEY_O becomes
  // o, 14 past a, giving Key::A + 14. This needs the letters of Key to be consecutive, as the
  // digits and F1 to F12 must be below.
  unsigned lower = gdk_keyval_to_lower(keyval);
  if (lower >= GDK_KEY_a && lower <= GDK_KEY_z)
    return static_cast<Key>(static_cast<unsigned>(Key::A) + (lower - GDK_KEY_a));
  // Keypad digits have keyvals outside this range and end as Key::None.
  if (keyval >= GDK_KEY_0 && keyval <= GDK_KEY_9)
    return static_cast<Key>(static_cast<unsigned>(Key::Digit0) + (keyval - GDK_KEY_0));
  if (keyval >= GDK_KEY_F1 && keyval <= GDK_KEY_F12)
    return static_cast<Key>(static_cast<unsigned>(Key::F1) + (keyval - GDK_KEY_F1));
  switch (keyval) {
    case GDK_KEY_comma:
      return Key::Comma;
    case GDK_KEY_period:
      return Key::Period;
    case GDK_KEY_minus:
      return Key::Minus;
    case GDK_KEY_equal:
      return Key::Equal;
    case GDK_KEY_slash:
    case GDK_KEY_question:  // Ctrl+? comes as Shift and the question mark
      return Key::Slash;
    case GDK_KEY_Return:
    case GDK_KEY_KP_Enter:
    case GDK_KEY_ISO_Enter:
      return Key::Enter;
    case GDK_KEY_Escape:
      return Key::Escape;
    case GDK_KEY_Tab:
    // Shift+Tab usually arrives as this keyval, so the direction has to be read from the Shift
    // modifier.
    case GDK_KEY_ISO_Left_Tab:
      return Key::Tab;
    case GDK_KEY_space:
      return Key::Space;
    case GDK_KEY_BackSpace:
      return Key::Backspace;
    case GDK_KEY_Delete:
    case GDK_KEY_KP_Delete:
      return Key::Delete;
    case GDK_KEY_Insert:
      return Key::Insert;
    case GDK_KEY_Home:
      return Key::Home;
    case GDK_KEY_End:
      return Key::End;
    case GDK_KEY_Page_Up:
      return Key::PageUp;
    case GDK_KEY_Page_Down:
      return Key::PageDown;
    case GDK_KEY_Left:
      return Key::Left;
    case GDK_KEY_Right:
      return Key::Right;
    case GDK_KEY_Up:
      return Key::Up;
    case GDK_KEY_Down:
      return Key::Down;
    case GDK_KEY_Back:
      return Key::Back;
    case GDK_KEY_Forward:
      return Key::Forward;
    case GDK_KEY_Menu:
      return Key::Menu;
    default:
      return Key::None;
  }
}

Key KeyFromKeyvals(unsigned keyval, const std::vector<unsigned>& otherLayouts) {
  Key key = KeyFromKeyval(keyval);
  // The active layout wins: on a French keyboard GDK_KEY_a stays Key::A, though the same key gives
  // q in a US layout.
  for (size_t i = 0; key == Key::None && i < otherLayouts.size(); ++i)
    key = KeyFromKeyval(otherLayouts[i]);
  return key;
}

unsigned ModsFromState(unsigned state) {
  unsigned mods = ui::NoMods;
  if (state & GDK_CONTROL_MASK) mods |= ui::Ctrl;
  if (state & GDK_SHIFT_MASK) mods |= ui::Shift;
  if (state & GDK_MOD1_MASK) mods |= ui::Alt;
  // Super may be reported as its virtual modifier, as plain Mod4 or as both. Bits not tested here,
  // such as Caps Lock and Num Lock, are dropped.
  if (state & (GDK_SUPER_MASK | GDK_MOD4_MASK)) mods |= ui::Super;
  return mods;
}

std::vector<std::string> PathsFromUriList(std::string_view uriList) {
  std::vector<std::string> paths;
  size_t start = 0;
  while (start < uriList.size()) {
    size_t end = uriList.find('\n', start);
    // A last line without a newline still counts.
    if (end == std::string_view::npos) end = uriList.size();
    std::string line(uriList.substr(start, end - start));
    // Advanced before the skips below, since a continue would otherwise read the same line
    // forever.
    start = end + 1;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    // Undoes the percent-encoding and returns null for anything but a valid file URI. The string
    // is ours to free once copied.
    gchar* path = g_filename_from_uri(line.c_str(), nullptr, nullptr);
    if (!path) continue;
    paths.emplace_back(path);
    g_free(path);
  }
  return paths;
}

}  // namespace tavrin::shell
