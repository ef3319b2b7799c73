#pragma once
// The toolkit's state between frames and the frame loop a host drives.
//   Runtime rt([&](Ui& ui) { BuildWindow(ui); });
//   rt.SetWake([&] { host.ScheduleFrame(); });          // called from any thread
//   FrameResult r = rt.Frame(input, nowSeconds, {820, 588}, scale, imageSurface);
//   if (r.wantsFrame) ...draw again on the next vsync; else stay idle until input or a request.
//   rt.RequestFrame();                                   // thread-safe "draw again"
// Each frame: the input events are applied against the previous frame's layout (hover,
// press, click, wheel), the view rebuilds the tree, the tree is laid out and painted into
// `target` (an ARGB32 image surface of window size x scale; null skips painting). State of
// keys not seen for a while is dropped (see "Keyed state" below).
// Queries on the last frame, for hosts and tests: Find(key), ScreenRect(key), Hovered(key),
// Disabled(key).
// Keys: a key names one element of a frame. A key given to two elements (they would share
// their state, clicks and focus) is a view's mistake: DuplicateKeys() lists them, debug builds
// assert, and TestHost fails the test. Views scope the keys of repeated parts (Ui::KeyScope).
// Disabled elements: an element is enabled only when neither it nor any ancestor is disabled;
// a disabled subtree takes no press, hover, focus or assistive action, and is painted faded
// once, at its outermost disabled element (kDisabledOpacity).
// Accessibility: while SetSemantics(true), each frame also derives its accessibility tree
// (semantics.h), read with Tree(); Perform() queues an assistive technology's action
// into the next frame, where it acts as a click (or a slider's new value) would.
//
// Window requests (FrameResult::window) are carried out by the host's window manager from the
// press of this frame: Move and Resize (from `edge`) take over the pointer until the button is
// up; ToggleMaximize, Minimize and Close act at once; ShowMenu opens the window manager's menu
// at the press (a secondary click on a drag region). FrameResult::clipboard is text a view
// asked to copy (Ui::CopyText); the host puts it on the desktop clipboard.
//
// Rehearsals: Rehearse(view, size) queues a view that RehearseNext() later runs off screen,
// in a runtime of its own, in short steps (true while steps remain). Hosts call it after their
// first frame (while idle, or all at once when content is already on its way), so that the first
// run of what the view draws (code, fonts, icon masks, memory) is paid before a frame shows such
// content; nothing on screen, in the accessibility tree or in focus changes.
//
// Keyed state: scroll offsets and Local<T> values (one per key and type) live while their key is
// seen and for kKeepStateSeconds (10 min) after it was last seen, so a page's scroll position and a
// widget's memory survive a visit elsewhere; animations are dropped kForgetAnimationSeconds
// (5 s) and two frames after they were last asked for, and then start at their target again.

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "toolkit/damage_region.h"
#include "toolkit/easing.h"
#include "toolkit/focus.h"
#include "toolkit/input.h"
#include "toolkit/node.h"
#include "toolkit/paint.h"
#include "toolkit/semantics.h"

namespace tavrin::ui {

class Ui;

// What the host's window should do for the frame's input (drag regions, caption buttons,
// resize edges). Resize needs the edge (FrameResult::edge, Ui::RequestResize).
enum class WindowAction : uint8_t { None, Move, ToggleMaximize, Minimize, Close, ShowMenu, Resize };
enum class WindowEdge : uint8_t {
  North,
  NorthEast,
  East,
  SouthEast,
  South,
  SouthWest,
  West,
  NorthWest
};

inline constexpr double kKeepStateSeconds = 600, kForgetAnimationSeconds = 5;
inline constexpr float kDisabledOpacity = 0.45f;

struct PointerPress {
  Button button = Button::Primary;
  float x = 0, y = 0;
  std::string target;  // key of the pressable element under the pointer; empty when none
};

// The tooltip under the pointer: the innermost element with one (else the whole of a text cut
// short under the pointer), since when it is hovered,
// and whether a press dismissed it until the pointer moves to another element.
struct HoverTip {
  std::string text;
  double since = 0;
  float x = 0, y = 0;  // the pointer, followed until the tip shows
  bool dismissed = false;
};

struct FrameResult {
  // Draw the next frame too: something animates; this frame handled a click, key, wheel, drop
  // or drag whose effect elements built earlier in the frame could not show yet; or the views
  // read a place (El::rect) that this frame's layout moved, as a resize does.
  bool wantsFrame = false;
  Cursor cursor = Cursor::Default;
  double wakeIn = -1;  // seconds until a frame is due (a tooltip's delay); negative for none
  WindowAction window = WindowAction::None;
  WindowEdge edge = WindowEdge::SouthEast;  // of a Resize
  std::optional<std::string> clipboard;     // text to put on the clipboard
  // What the frame painted into the target: everything, or only `damage` (logical pixels)
  // when nothing but spinners changed since the last painted frame; the rest of the target
  // still holds that frame. Hosts show at least `damage`.
  bool repaintedAll = true;
  Rect damage;
  // Only spinners move: a host may draw such frames at a lower rate (about 30 per second).
  bool onlySpinners = false;
};

class Runtime {
 public:
  using View = std::function<void(Ui&)>;
  explicit Runtime(View view);
  ~Runtime();
  Runtime(const Runtime&) = delete;
  Runtime& operator=(const Runtime&) = delete;

  FrameResult Frame(const FrameInput& input, double now, Extent window, double scale,
                    cairo_surface_t* target);

  void RequestFrame();
  void SetWake(std::function<void()> wake);
  bool TakeRequest();  // true once after RequestFrame
  void Rehearse(View view, Extent size);
  bool RehearseNext();

  const Node* Find(std::string_view key) const;
  Rect ScreenRect(std::string_view key) const;
  bool Hovered(std::string_view key) const;
  bool Disabled(std::string_view key) const;  // false when the key was not built
  const std::vector<std::string>& DuplicateKeys() const { return duplicateKeys_; }
  const std::string& FocusedKey() const { return focus_.key; }  // see focus.h
  bool FocusVisible() const { return focus_.visible; }
  uint64_t FrameCount() const { return frame_; }

  void SetSemantics(bool on) { semanticsOn_ = on; }
  bool SemanticsOn() const { return semanticsOn_; }
  const SemanticTree& Tree() const { return semantics_; }
  // False when the last frame has no such node or it does not offer the action.
  bool Perform(std::string_view id, SemanticAction action, double value = 0);

 private:
  friend class Ui;
  struct Placement {
    float scale = 1, tx = 0, ty = 0;
    Rect screen, clip, childClip;
    bool hittable = true;
    bool enabled = true;  // neither it nor an ancestor is disabled
  };
  struct Animation {
    float from = 0, to = 0;
    double start = 0, duration = 0;
    Curve curve;
    float At(double now) const;
  };
  template <typename T>
  struct Kept {
    T value;
    uint64_t frame = 0;
    double seen = 0;
  };
  struct KeyState {
    float scrollY = 0;
    std::vector<std::pair<std::type_index, std::shared_ptr<void>>> locals;  // one by type
  };

  void build(const FrameInput& input, double now, Extent window, double scale);
  FrameResult finish(const FrameInput& input, cairo_surface_t* target);
  void applyEvents(const FrameInput& input);
  std::string tipUnderPointer() const;
  void followTip(bool pressed);
  void place();
  std::vector<int> hitChain(float x, float y) const;
  int pressTarget(float x, float y) const;
  int scrollTarget(float x, float y) const;
  bool grabThumb(float x, float y);
  void forgetUnseen();
  std::optional<Rect> frameDamage(const NodeList& previous, const FrameInput& input, double scale,
                                  cairo_surface_t* target);
  void skipUndamaged();
  KeyState& keyState(std::string_view key);
  Rect rectForView(std::string_view key);  // ScreenRect, remembered to check after the layout
  bool viewsReadStalePlaces() const;
  // Focus (runtime_focus.cpp): a press takes it; after the build, scopes, requests and Tab.
  void pressFocus(float x, float y);
  void settleFocus();
  bool focusable(int i, int scope) const;
  int focusScopeNode() const;
  void settleFocusScopes();
  std::string nearestFocusable(int at) const;
  void moveFocus(bool forward);
  void revealFocused();
  void takeActions();
  void describeFrame();

  View view_;
  struct Rehearsal;
  std::vector<std::unique_ptr<Rehearsal>> rehearsals_;
  double scale_ = 1;  // of the last frame
  TextEngine text_;
  Painter painter_;
  NodeList nodes_, spareNodes_;
  std::vector<Placement> places_, previousPlaces_;
  std::vector<int> paintOrder_, previousPaintOrder_;
  std::vector<int> reblur_;  // glass whose backdrop a partial frame repaints
  DamageRegion damage_;      // of a partial frame
  std::vector<char> skip_;   // by node: a partial frame passes the subtree by
  std::unordered_map<std::string, int> byKey_;
  std::vector<std::string> duplicateKeys_;  // of the last frame
  std::unordered_map<std::string, Kept<KeyState>> keys_;
  std::unordered_map<std::string, Kept<Animation>> animations_;
  std::vector<std::pair<std::string, Rect>> rectsRead_;  // by this frame's views
  int catchUpFrames_ = 0;                                // in a row, for a layout that moved

  uint64_t frame_ = 0;
  double now_ = 0;
  Environment env_;
  Extent window_;
  float pointerX_ = -1, pointerY_ = -1;
  bool pointerInside_ = false;
  std::string pressedKey_, secondaryPressedKey_;
  struct ThumbDrag {
    std::string key;  // scroll area whose thumb is held; empty when none
    float startY = 0, startOffset = 0, perPixel = 0;
  } thumbDrag_;
  std::unordered_set<std::string> hovered_, clicked_, secondaryClicked_;
  std::string activated_;  // clicked by the keyboard this frame
  struct KeyPress {
    Key key;
    unsigned mods;
    bool used;
  };
  std::vector<KeyPress> keyPresses_;
  std::vector<std::string> dropped_;
  bool modalShown_ = false;
  bool popupShown_ = false;  // a popup menu was open when the last frame ended
  bool popupOpen_ = false;   // one is open in this frame
  bool assisted_ = false;    // an assistive technology acted in this frame
  bool animating_ = false;
  bool animated_ = false;  // an Animate value moved this frame (not only spinners)
  struct {
    cairo_surface_t* target = nullptr;
    double scale = 0;
    Extent window;
    Environment env;
  } painted_;  // what the target holds
  unsigned pointerMods_ = NoMods;
  std::vector<PointerPress> presses_;
  HoverTip tip_;
  Focus focus_;
  Color focusRing_;
  double wakeAt_ = 0;
  WindowAction windowAction_ = WindowAction::None;
  WindowEdge windowEdge_ = WindowEdge::SouthEast;
  std::optional<std::string> clipboard_;

  bool semanticsOn_ = false;
  std::vector<Semantics> described_;  // by node, as far as views described them
  SemanticTree semantics_;
  std::vector<std::string> queuedPresses_;
  std::vector<std::pair<std::string, double>> queuedValues_, requestedValues_;

  std::atomic<bool> requested_{false};
  std::mutex wakeMutex_;
  std::function<void()> wake_;
};

}  // namespace tavrin::ui
