#pragma once
// Headless host for tests and benchmarks: frames without a window, a fake clock and scripted
// input. Each call queues input for the next Frame().
//   TestHost host(400, 300, [&](Ui& ui) { View(ui); });
//   host.Frame();                                  // first frame at t = 0
//   host.Move(20, 30); host.Frame();               // hover
//   host.Press(); host.Release(); host.Frame();    // a click within one frame
//   host.KeyDown(Key::O, Ctrl); host.Frame();
//   host.Advance(110); host.Frame();               // 110 ms later
//   host.Resize(1280, 800); host.Frame();          // the window maximised
//   host.RectOf("cmd-add-btn"); host.FillOf(...); host.OpacityOf(...); host.TextOf(...);
//   host.SavePng("/tmp/frame.png");
//   host.Clipboard();                              // the last text a view copied
// Queries answer for the last frame; a key that was not built gives empty values. A frame in
// which a view gave one key to two elements fails the test that drew it.
// Reading the window as a screen reader does (semantics.h):
//   host.Assist(); host.Frame();                   // frames build their accessibility tree
//   const SemanticNode* start = host.Find(Role::PushButton, "Start");
//   host.Activate(*start); host.Frame();           // pressed in that frame, as a click is

#include <cairo.h>

#include <string>
#include <string_view>
#include <vector>

#include "model/error.h"
#include "toolkit/runtime.h"

namespace tavrin::ui {

class TestHost {
 public:
  TestHost(float width, float height, Runtime::View view, double scale = 1);
  ~TestHost();
  TestHost(const TestHost&) = delete;
  TestHost& operator=(const TestHost&) = delete;

  void Move(float x, float y);
  void MoveTo(std::string_view key);  // to the centre of the key's last rectangle
  void Press(Button button = Button::Primary, unsigned mods = NoMods);
  void Release(Button button = Button::Primary, unsigned mods = NoMods);
  void Click(float x, float y);  // move there, press and release
  void Wheel(float dy);
  void WheelSteps(float steps);              // as the desktop's wheel sends them
  void WheelAt(float x, float y, float dy);  // there, without a move first (entering the window)
  void Cancel();                             // the grab was lost: held buttons are up
  void KeyDown(Key key, unsigned mods = NoMods);
  void Drop(std::vector<std::string> paths);
  void Leave();
  void Resize(float width, float height);  // the next frames draw at this size
  Environment& Env() { return input_.env; }
  void Advance(double ms) { now_ += ms / 1000; }
  double Now() const { return now_; }

  FrameResult Frame();

  bool Exists(std::string_view key) const { return rt_.Find(key) != nullptr; }
  Rect RectOf(std::string_view key) const { return rt_.ScreenRect(key); }
  Color FillOf(std::string_view key) const;
  float OpacityOf(std::string_view key) const;
  std::string TextOf(std::string_view key) const;  // as drawn, after shortening
  bool DisabledOf(std::string_view key) const { return rt_.Disabled(key); }  // or inside one
  std::string LabelOf(std::string_view key) const;
  const std::string& Clipboard() const { return clipboard_; }
  Color PixelAt(float x, float y) const;  // straight alpha, from the last painted frame
  Status SavePng(const std::string& path) const;
  Runtime& runtime() { return rt_; }

  void Assist() { rt_.SetSemantics(true); }
  const SemanticTree& Tree() const { return rt_.Tree(); }
  // The first node of the role with exactly that name, in reading order; null when none.
  const SemanticNode* Find(Role role, std::string_view name) const;
  std::vector<const SemanticNode*> FindAll(Role role) const;
  bool Activate(const SemanticNode& node) { return rt_.Perform(node.id, SemanticAction::Press); }
  bool SetValue(const SemanticNode& node, double value) {
    return rt_.Perform(node.id, SemanticAction::SetValue, value);
  }

 private:
  void push(InputEvent ev);

  Runtime rt_;
  float width_, height_;
  double scale_;
  double now_ = 0;
  float x_ = 0, y_ = 0;
  FrameInput input_;
  std::string clipboard_;
  cairo_surface_t* surface_;
};

}  // namespace tavrin::ui
