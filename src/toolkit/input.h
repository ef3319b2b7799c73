#pragma once
// Input of one frame, filled by a host (the GTK adapter or the test host):
//   FrameInput in;
//   in.events.push_back({.kind = InputEvent::Press, .x = 10, .y = 20});
//   in.events.push_back({.kind = InputEvent::KeyDown, .key = Key::O, .mods = Ctrl | Shift});
//   in.env.dark = true;
// Positions and wheel deltas are logical pixels, or wheel steps (`steps`: a notch is 1, smooth
// devices give fractions) that scroll what they hit by its height to the power 2/3, the step
// of the desktop's own scrolled views; a wheel event hits what is under its own position. Hosts
// fold keypad Enter/Delete into Key::Enter/Key::Delete and the navigation key "Back" into
// Key::Back.

#include <cstdint>
#include <string>
#include <vector>

namespace tavrin::ui {

enum class Key : uint8_t {
  None,
  A,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Digit0,
  Digit1,
  Digit2,
  Digit3,
  Digit4,
  Digit5,
  Digit6,
  Digit7,
  Digit8,
  Digit9,
  Comma,
  Period,
  Minus,
  Equal,
  Slash,
  Enter,
  Escape,
  Tab,
  Space,
  Backspace,
  Delete,
  Insert,
  Home,
  End,
  PageUp,
  PageDown,
  Left,
  Right,
  Up,
  Down,
  Back,
  Forward,
  Menu,  // the context-menu key
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
};

// Modifier sets compare exactly: Ctrl alone is not Ctrl+Shift.
enum Mod : uint8_t { NoMods = 0, Ctrl = 1, Shift = 2, Alt = 4, Super = 8 };

enum class Button : uint8_t { Primary, Secondary, Middle };

struct InputEvent {
  // Cancel: the pointer grab was lost (grab broken, focus out, the window manager took the
  // pointer): every held button counts as up, and nothing is clicked.
  enum Kind : uint8_t { Move, Press, Release, Wheel, KeyDown, Drop, Leave, Cancel };
  Kind kind = Move;
  float x = 0, y = 0;
  Button button = Button::Primary;
  float dx = 0, dy = 0;
  bool steps = false;  // Wheel: dx, dy in wheel steps, not pixels
  Key key = Key::None;
  unsigned mods = NoMods;
  std::vector<std::string> paths{};
};

// Widths the system reserves for its window buttons at each end of the caption, and its height.
struct CaptionMetrics {
  float height = 0, left = 0, right = 0;
  bool operator==(const CaptionMetrics&) const = default;
};

struct Environment {
  bool windowActive = true, dark = false, vibrant = false, dragOver = false;
  CaptionMetrics caption{};
  double doubleClickSeconds = 0.4;  // the desktop's double-click time and distance
  float doubleClickDistance = 4;
  float textScale = 1;  // the desktop's text scaling: font sizes are multiplied by it
  bool operator==(const Environment&) const = default;
};

struct FrameInput {
  std::vector<InputEvent> events{};
  Environment env{};
};

}  // namespace tavrin::ui
