// GDK key, modifier and uri-list translation.
#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>
#include <gtest/gtest.h>

#include "shell/gdk_input.h"

namespace tavrin::shell {
namespace {

using ui::Key;

// Each pair gives one key under two keyvals, plain and shifted or main block and keypad, and both
// must fold to the same Key. A modifier pressed on its own, Shift_L, yields None.
TEST(GdkInput, KeyvalsFoldKeypadAndShiftedLetters) {
  struct {
    unsigned keyval;
    Key want;
  } cases[] = {
      {GDK_KEY_o, Key::O},
      {GDK_KEY_O, Key::O},
      {GDK_KEY_comma, Key::Comma},
      {GDK_KEY_period, Key::Period},
      {GDK_KEY_Return, Key::Enter},
      {GDK_KEY_KP_Enter, Key::Enter},
      {GDK_KEY_Delete, Key::Delete},
      {GDK_KEY_KP_Delete, Key::Delete},
      {GDK_KEY_BackSpace, Key::Backspace},
      {GDK_KEY_Back, Key::Back},
      {GDK_KEY_Menu, Key::Menu},
      {GDK_KEY_Left, Key::Left},
      {GDK_KEY_Escape, Key::Escape},
      {GDK_KEY_5, Key::Digit5},
      {GDK_KEY_F11, Key::F11},
      {GDK_KEY_Shift_L, Key::None},
  };
  for (auto c : cases) EXPECT_EQ(KeyFromKeyval(c.keyval), c.want) << c.keyval;
}

// The other keyvals count only when the pressed one has no Latin meaning: shcha is skipped in its
// own list and o then gives O, while q stays Q although a is offered. With no others, the result
// is None.
TEST(GdkInput, NonLatinLayoutsMatchTheLatinKey) {
  struct {
    unsigned keyval;
    std::vector<unsigned> others;
    Key want;
  } cases[] = {
      {GDK_KEY_Cyrillic_shcha, {GDK_KEY_Cyrillic_shcha, GDK_KEY_o}, Key::O},  // Ctrl+O, Russian
      {GDK_KEY_Greek_omicron, {GDK_KEY_o}, Key::O},
      {GDK_KEY_q, {GDK_KEY_a}, Key::Q},  // a Latin keyval is taken as it is (AZERTY)
      {GDK_KEY_Cyrillic_ve, {}, Key::None},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyFromKeyvals(c.keyval, c.others), c.want) << c.keyval;
}

// Sets are compared whole, so a lock bit that leaked through would make Ctrl+O with Num Lock on
// differ from plain Ctrl+O.
TEST(GdkInput, ModifierStatesBecomeExactSets) {
  EXPECT_EQ(ModsFromState(0), ui::NoMods);
  EXPECT_EQ(ModsFromState(GDK_CONTROL_MASK), ui::Ctrl);
  EXPECT_EQ(ModsFromState(GDK_CONTROL_MASK | GDK_SHIFT_MASK), ui::Ctrl | ui::Shift);
  EXPECT_EQ(ModsFromState(GDK_MOD1_MASK), ui::Alt);
  EXPECT_EQ(ModsFromState(GDK_MOD2_MASK | GDK_LOCK_MASK), ui::NoMods);  // Num Lock, Caps Lock
}

// Percent escapes are decoded as UTF-8 bytes, so %E7%85%A7 becomes one character. Comment lines,
// blank lines and addresses that are not files add no path.
TEST(GdkInput, UriListsBecomeLocalPaths) {
  struct {
    const char* list;
    std::vector<std::string> want;
  } cases[] = {
      {"file:///home/me/a%20b.jpg\r\nfile:///home/me/%E7%85%A7%E7%89%87\r\n",
       {"/home/me/a b.jpg", "/home/me/照片"}},
      {"# a comment\r\nfile:///x.png", {"/x.png"}},
      {"https://example.com/a.jpg\r\n\r\n", {}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(PathsFromUriList(c.list), c.want) << c.list;
}

}  // namespace
}  // namespace tavrin::shell
