#pragma once
// Building a frame: the view function receives the frame's Ui and rebuilds the whole tree.
//
//   void CommandBar(Ui& ui, const Palette& p, App& app) {
//     Row(ui, {.width = Fill, .height = 46, .padding = {2, 16, 8, 16}, .justify = Spread,
//              .align = Center, .fill = p.ChromeTint}, [&] {
//       El add = Pressable(ui, {.key = "cmd-add-btn", .height = 32, .padding = {0, 12},
//                               .gap = 6, .justify = Center, .align = Center,
//                               .border = {1, p.ButtonBorder}, .radius = 5,
//                               .disabled = app.isProcessing});
//       add.style().fill =
//           add.pressed() ? p.ButtonPressed : add.hovered() ? p.ButtonHover : p.ButtonBg;
//       add.Add([&] {
//         Icon(ui, icons.plus, {.width = 13, .height = 13, .color = p.Text});
//         Text(ui, tr.T("Toolbar_Add"), {.color = p.Text, .fontSize = 13});
//       });
//       if (add.clicked()) app.PickFiles();
//     });
//   }
//
// Designated initialisers must follow the field order of Style (style.h).
// Elements: Box (children stacked), Row, Column, Scroll (a clipped column scrolled by the
// wheel and by dragging its scrollbar; needs a key), Pressable (a row with hover/press/click and
// the pointer cursor), Text, Icon (SVG tinted with the colour), Image (bitmap, Cover or Contain),
// Spinner.
// Every builder returns an El, valid for the frame: restyle it through style() before adding
// children (the reference stays valid for the whole frame, however many elements follow),
// turn a shared control into a row, column or box with AsRow()/AsColumn()/AsBox() (before
// its children are added), ask it hovered(), pressed(), clicked() (answered from the previous
// frame's layout of the same key), enabled() (false inside a disabled element: one switch
// mutes and fades a whole subtree), and add children with Add(lambda) or the builder overload
// taking the lambda.
//   El card = CardBox(ui, p).AsRow();     // a control that builds a column, used as a row
//   card.style().justify = Spread;
//
// Frame facts: Dark(), Vibrant(), WindowActive(), Caption(), Window(), Now() (seconds).
// Pointer facts for widgets: PointerX/Y(), PointerMods() (of the last press or release),
// Presses() (this frame's, with the pressable under each), Interaction::held (pressed here
// and still down, wherever the pointer went), Tip() (the tooltip under the pointer).
// Requests: RequestFrameAt(seconds) draws a frame then; RequestWindow(Move, ToggleMaximize,
// Minimize, Close, ShowMenu) and RequestResize(edge) ask the host's window manager (from this
// frame's press); CopyText(text) puts text on the desktop clipboard (TestHost::Clipboard()).
// Desktop settings: DoubleClickSeconds(), DoubleClickDistance() (the host's, else 0.4 s, 4 px).
// Focus (focus.h): Focused(key), FocusVisible(), RequestFocus(key), FocusRingOn(part),
// FocusScope(el); pressables are focusable, and Space or Enter clicks the focused one.
// Input: Shortcut(Ctrl | Shift, Key::O) is true once per press with exactly those modifiers
// and false while a modal element is shown, or, for keys without modifiers, while a popup menu
// is open (the menu owns Escape, arrows and Enter); KeyPressed() is the same without these rules;
// DroppedFiles() and FileDragOver() for file drops on the window.
// State: Animate(key, target, ms[, CubicBezier(...)]) eases towards target (a new key starts
// at its target; the host keeps drawing while any value moves); Local<T>(key) is a value the
// toolkit keeps for a key and a type (for widgets); AtRoot(lambda) builds popups and layers at
// the top of the tree; State(key) asks about any key before building it.
// Keys: one key names one element in a frame (a second one is a mistake the runtime reports).
// KeyScope(id, lambda) prefixes every key given inside, to elements as to Animate, Local,
// State and focus, with "id/", so that repeated parts (rows, cards) can all say "menu":
//   ui.KeyScope("row-" + id, [&] { Pressable(ui, {.key = "menu"}); });   // "row-7/menu"
// ScopedKey(key) is the key as the toolkit knows it here; a key that already carries the scope's
// prefix (read back from an element's style) is taken as it is.
// Accessibility: El::semantic() is the element's record for screen readers while one listens
// (null otherwise; semantics.h), RequestedValue(key) a value one set on a slider.
// Widgets (own headers): VirtualList (list.h), PopupMenu and ContextMenu (menu.h), tooltips
// from Style::tooltip (tooltip.h), StepSlider (slider.h), Modal (modal.h), DragRegion
// (drag_region.h); CurrentTheme()/Themed give their colours.

#include <algorithm>
#include <deque>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <utility>
#include <vector>

#include "toolkit/runtime.h"
#include "toolkit/theme.h"

namespace tavrin::ui {

struct Interaction {
  bool hovered = false, pressed = false, clicked = false, secondaryClicked = false;
  bool held = false;       // the primary button went down on it and is still down, pointer anywhere
  bool activated = false;  // clicked by Space or Enter while it had the focus
};

class Ui;

class El {
 public:
  El(Ui& ui, int index) : ui_(&ui), index_(index) {}
  Style& style();
  Interaction interaction() const;
  bool hovered() const { return interaction().hovered; }
  bool pressed() const { return interaction().pressed; }
  bool clicked() const { return interaction().clicked; }
  bool secondaryClicked() const { return interaction().secondaryClicked; }
  // Neither it nor an element around it is disabled (Style::disabled): a disabled subtree
  // answers no interaction and the toolkit fades it.
  bool enabled() const;
  Rect rect() const;  // where it was on screen in the previous frame
  El& AsRow() { return as(Kind::Row); }
  El& AsColumn() { return as(Kind::Column); }
  El& AsBox() { return as(Kind::Box); }
  int index() const { return index_; }
  // Its accessibility record while semantics are built (semantics.h), else null.
  Semantics* semantic();
  template <typename F>
  El& Add(F&& children);

 private:
  El& as(Kind kind);
  Ui* ui_;
  int index_;
};

class Ui {
 public:
  Ui(Runtime& rt, NodeList& nodes);
  Ui(const Ui&) = delete;
  Ui& operator=(const Ui&) = delete;

  bool Dark() const { return rt_.env_.dark; }
  bool Vibrant() const { return rt_.env_.vibrant; }
  bool WindowActive() const { return rt_.env_.windowActive; }
  const CaptionMetrics& Caption() const { return rt_.env_.caption; }
  Extent Window() const { return rt_.window_; }
  double Now() const { return rt_.now_; }

  bool Shortcut(unsigned mods, Key key);
  bool KeyPressed(Key key, unsigned mods = NoMods);
  const std::vector<std::string>& DroppedFiles() const { return rt_.dropped_; }
  bool FileDragOver() const { return rt_.env_.dragOver; }
  bool ModalShown() const { return rt_.modalShown_; }
  // A popup menu that is open this frame says so; the next frame's plain-key shortcuts wait.
  void PopupOpen() { rt_.popupOpen_ = true; }
  float PointerX() const { return rt_.pointerX_; }
  float PointerY() const { return rt_.pointerY_; }
  unsigned PointerMods() const { return rt_.pointerMods_; }  // of the last press or release
  const std::vector<PointerPress>& Presses() const { return rt_.presses_; }  // this frame's
  const HoverTip& Tip() const { return rt_.tip_; }
  // Whether this frame builds semantics (an assistive technology listens), and the value an
  // assistive technology set on a slider, for this frame.
  bool SemanticsOn() const { return rt_.semanticsOn_; }
  std::optional<double> RequestedValue(std::string_view key) const;
  double DoubleClickSeconds() const { return rt_.env_.doubleClickSeconds; }
  float DoubleClickDistance() const { return rt_.env_.doubleClickDistance; }

  // The width one line of the text takes, for a column as wide as the widest of its words.
  float TextWidth(std::string_view text, const TextStyle& style) {
    return rt_.text_.Measure(text, style, kOneLine).width;
  }

  // Keyboard focus (focus.h).
  bool Focused(std::string_view key) const {
    return rt_.focus_.live && rt_.focus_.key == ScopedKey(key);
  }
  const std::string& FocusedKey() const { return rt_.focus_.key; }
  bool FocusVisible() const { return rt_.focus_.visible; }
  void RequestFocus(std::string_view key) { rt_.focus_.request = ScopedKey(key); }
  void FocusRingOn(const El& part) { rt_.focus_.ringOn = part.index(); }
  void FocusScope(const El& scope) { rt_.focus_.scopes.push_back(scope.index()); }

  Interaction State(std::string_view key) const { return stateOf(ScopedKey(key)); }
  float Animate(std::string_view key, float target, double durationMs,
                const Curve& curve = kEaseOutCubic);
  template <typename T>
  T& Local(std::string_view key);
  void RequestFrame() { rt_.animating_ = rt_.animated_ = true; }
  void RequestFrameAt(double seconds) { rt_.wakeAt_ = std::min(rt_.wakeAt_, seconds); }
  void RequestWindow(WindowAction action) { rt_.windowAction_ = action; }
  void RequestResize(WindowEdge edge) {
    rt_.windowAction_ = WindowAction::Resize;
    rt_.windowEdge_ = edge;
  }
  void CopyText(std::string text) { rt_.clipboard_ = std::move(text); }

  // Colours of the toolkit's widgets; a themed scope (Themed) replaces them for its subtree.
  const Theme& CurrentTheme() const { return themes_.back(); }
  void SetTheme(const Theme& theme) { themes_.front() = theme; }  // the frame's, tooltips too
  void PushTheme(const Theme& theme) { themes_.push_back(theme); }
  void PopTheme() { themes_.pop_back(); }

  El Root() { return El(*this, 0); }  // the window's element: fill, drop target
  // Builds children under the root whatever element is open, so that popups and modal layers
  // escape their ancestors' clipping and stacking.
  template <typename F>
  void AtRoot(F&& children) {
    stack_.push_back(0);
    children();
    stack_.pop_back();
  }

  std::string ScopedKey(std::string_view key) const;
  template <typename F>
  void KeyScope(std::string_view id, F&& children) {
    const size_t outer = keyPrefix_.size();
    keyPrefix_.append(id).push_back('/');
    children();
    keyPrefix_.resize(outer);
  }

  // Low level: creates a node under the open parent. Builders below are the usual way.
  El Make(Kind kind, Style&& style);
  void Open(int index) { stack_.push_back(index); }
  void Close() { stack_.pop_back(); }
  Node& NodeAt(int index) { return nodes_[index]; }

 private:
  friend class El;
  bool takeActivation(const std::string& key);
  Interaction stateOf(const std::string& key) const;
  Rect rectForView(std::string_view key) { return rt_.rectForView(key); }
  Semantics* semantic(int index);
  Runtime& rt_;
  NodeList& nodes_;
  std::vector<int> stack_;
  // A deque, so a scope pushed inside a list row leaves the list's reference to its theme valid.
  std::deque<Theme> themes_;
  std::string keyPrefix_;  // of the key scopes open, "row-7/menu-scope/"
};

template <typename F>
El& El::Add(F&& children) {
  ui_->Open(index_);
  children();
  ui_->Close();
  return *this;
}

template <typename T>
T& Ui::Local(std::string_view key) {
  auto& locals = rt_.keyState(ScopedKey(key)).locals;
  const std::type_index type(typeid(T));
  auto it =
      std::find_if(locals.begin(), locals.end(), [&](const auto& l) { return l.first == type; });
  if (it == locals.end()) it = locals.insert(locals.end(), {type, std::make_shared<T>()});
  return *static_cast<T*>(it->second.get());
}

inline El Box(Ui& ui, Style style = {}) {
  return ui.Make(Kind::Box, std::move(style));
}
inline El Row(Ui& ui, Style style = {}) {
  return ui.Make(Kind::Row, std::move(style));
}
inline El Column(Ui& ui, Style style = {}) {
  return ui.Make(Kind::Column, std::move(style));
}
inline El Scroll(Ui& ui, Style style) {
  return ui.Make(Kind::Scroll, std::move(style));
}
El Pressable(Ui& ui, Style style);
El Text(Ui& ui, std::string text, Style style = {});
El Icon(Ui& ui, const SvgIcon& icon, Style style = {});
El Image(Ui& ui, const Bitmap& bitmap, ImageFit fit, Style style = {});
El Spinner(Ui& ui, Style style = {});

// The same builders with their children given at once.
template <typename F>
El With(El e, F&& children) {
  e.Add(children);
  return e;
}
template <typename F>
El Box(Ui& ui, Style s, F&& children) {
  return With(Box(ui, std::move(s)), children);
}
template <typename F>
El Row(Ui& ui, Style s, F&& children) {
  return With(Row(ui, std::move(s)), children);
}
template <typename F>
El Column(Ui& ui, Style s, F&& children) {
  return With(Column(ui, std::move(s)), children);
}
template <typename F>
El Scroll(Ui& ui, Style s, F&& children) {
  return With(Scroll(ui, std::move(s)), children);
}
template <typename F>
El Pressable(Ui& ui, Style s, F&& children) {
  return With(Pressable(ui, std::move(s)), children);
}
// An element whose subtree is built with another theme.
template <typename F>
El Themed(Ui& ui, Style s, const Theme& theme, F&& children) {
  ui.PushTheme(theme);
  El e = With(Column(ui, std::move(s)), children);
  ui.PopTheme();
  return e;
}

}  // namespace tavrin::ui
