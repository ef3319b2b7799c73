#pragma once
// Keyboard focus of one window, kept by the runtime between frames like hover.
// Builders mark what can take the focus (Style::focusable: pressables, sliders, lists, menu
// items); views ask and steer it through the Ui:
//   if (ui.Focused("settings-effort-slider") && ui.KeyPressed(Key::Right)) ...
//   ui.RequestFocus("dialog-cancel");   // after this frame is built
//   ui.FocusRingOn(thumb);              // the focused element draws its ring on a part
//   ui.FocusScope(popup);               // focus enters it and comes back when it goes
// Tab and Shift+Tab (when nothing in the frame used them) move the focus in build order over
// the elements that are focusable, enabled (themselves and their ancestors) and take the
// pointer (hidden layers and closed popups do not), within the innermost focus scope. Space
// and Enter click the focused element. A press focuses the innermost focusable element under
// the pointer (or nothing) and hides the ring; keyboard use shows it again. When the element
// the keyboard is on goes (a choice removed it), the nearest focusable one before it, else after
// it, takes the focus, so that the ring never vanishes. The ring is the theme's accent, two
// pixels outside the element.

#include <optional>
#include <string>
#include <vector>

namespace tavrin::ui {

inline constexpr float kFocusRingWidth = 2;

struct Focus {
  struct Scope {
    std::string key;       // a scope holding the focus
    std::string returnTo;  // focused when it came, focused again when it goes
    int returnNode = -1;   // where returnTo was then: its neighbours stand in if it is gone
  };
  std::string key;       // may name an element that is not built now
  int node = -1;         // its node in the last frame, else where it last was
  bool live = false;     // it was focusable in the last frame: it takes keys
  bool visible = false;  // the keyboard was used since the last press: rings show
  bool activationTaken = false;
  std::optional<std::string> request;  // asked for during this frame's build
  int ringOn = -1;                     // node carrying the ring this frame instead
  std::vector<int> scopes;             // nodes marked as scopes this frame, in build order
  std::vector<Scope> stack;            // scopes entered, innermost last
};

}  // namespace tavrin::ui
