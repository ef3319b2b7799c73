#pragma once
// What an element means to assistive technologies (screen readers), and the accessibility
// tree of a frame derived from it.
// Views and widgets describe only what the element tree cannot tell, and only while the host
// asks for semantics (Ui::Semantic returns null otherwise, so that a frame costs nothing more):
//   if (Semantics* s = seg.semantic()) s->role = Role::RadioButton, s->checked = chosen;
// The rest is derived when the frame is laid out:
//   role      a pressable is a push button, text a label, an image with a label or tooltip an
//             image (one without is decoration); other elements
//             are not exposed themselves, their exposed descendants go to the nearest exposed
//             ancestor
//   name      the style's label, else the texts inside (for roles named by their content), else
//             the tooltip
//   description  the tooltip, when it is not the name
//   states    enabled (no disabled element on the way up), focusable and focused (the
//             keyboard focus, focus.h), showing (inside the window and its clips, not faded out)
// Content-named roles (buttons, items, labels, list items, alerts...) expose no text or image
// of their own inside them; pressables and described elements inside are exposed.
// Elements without a key get an id from their nearest keyed ancestor and their place under it,
// so that ids stay the same from frame to frame while the page does not change shape.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "toolkit/node.h"

namespace tavrin::ui {

enum class Role : uint8_t {
  None,          // derived from the element (see above)
  Presentation,  // not exposed; its exposed descendants are
  Window,
  Group,
  PushButton,
  ToggleButton,
  RadioButton,
  ComboBox,
  Menu,
  MenuItem,
  RadioMenuItem,
  Slider,
  List,
  ListItem,
  Label,
  Heading,
  Image,
  ProgressBar,
  Alert,
  Dialog,
};

const char* RoleName(Role role);  // "push button", for tests and messages

enum SemanticState : uint16_t {
  StateEnabled = 1 << 0,
  StateFocusable = 1 << 1,
  StateFocused = 1 << 2,
  StateSelectable = 1 << 3,
  StateSelected = 1 << 4,
  StateCheckable = 1 << 5,
  StateChecked = 1 << 6,
  StateExpandable = 1 << 7,
  StateExpanded = 1 << 8,
  StateBusy = 1 << 9,
  StateShowing = 1 << 10,
  StateModal = 1 << 11,
};

struct ValueRange {
  double value = 0, min = 0, max = 0, step = 0;
  bool operator==(const ValueRange&) const = default;
};

struct Semantics {
  Role role = Role::None;
  std::string name, description;  // empty: derived
  std::optional<bool> checked, selected, expanded;
  bool busy = false;
  std::optional<ValueRange> value;
  int setSize = 0, position = 0;  // of an item in a list or menu; position counts from 1
};

// One exposed element of a frame.
struct SemanticNode {
  std::string id;    // stable across frames (see above)
  std::string key;   // the element's key; actions need one
  int parent = -1;   // index in the tree; -1 for the root (the window)
  int element = -1;  // index in the frame's NodeList
  Role role = Role::Window;
  std::string name, description;
  unsigned states = 0;
  std::optional<ValueRange> value;
  int setSize = 0, position = 0;
  Rect rect;  // on screen, logical pixels
  bool pressable = false;
  std::vector<int> children;

  bool Has(SemanticState s) const { return (states & s) != 0; }
};

// nodes[0] is the window; parents precede their children.
struct SemanticTree {
  std::vector<SemanticNode> nodes;
};

// What an assistive technology may ask an element to do; carried out in the next frame
// through the same path as the pointer (a click) or the keyboard.
enum class SemanticAction : uint8_t { Press, SetValue };

// Which actions the node offers: Press for enabled pressables (not sliders nor dialogs),
// SetValue for enabled sliders.
bool Offers(const SemanticNode& node, SemanticAction action);

}  // namespace tavrin::ui
