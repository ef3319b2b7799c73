#pragma once
// The whole frame of the window on the test host (820 x 588), over a controller attached to
// the fake desktop.

#include "app/ui/view.h"
#include "app_fixture.h"
#include "support/toolkit/test_host.h"

namespace tavrin::app::test {

class FrameTest : public AppTest {
 protected:
  FrameTest() { Attach(); }

  void Frame() { host.Frame(); }
  // One key press, handled in the next frame.
  void Press(ui::Key key, unsigned mods = ui::NoMods) {
    host.KeyDown(key, mods);
    host.Frame();
  }
  void ClickOn(std::string_view key) {
    host.MoveTo(key);
    host.Press();
    host.Release();
    host.Frame();
  }
  // Lets every animation settle, including those a click of the last frame starts.
  void Settle() {
    host.Frame();
    host.Advance(1000);
    host.Frame();
  }
  // Adds pending tasks to a list without touching the disk, each a path of its own, as adding
  // never lists one path twice.
  void AddTasks(WorkflowMode mode, int count) {
    auto& tasks = *app->tasksSlicePtr(mode);
    for (int i = static_cast<int>(tasks.size()), end = i + count; i < end; ++i)
      tasks.push_back(NewTaskItem(
          "/photos/" + std::to_string(static_cast<int>(mode)) + "-" + std::to_string(i) + ".jpg",
          1000, mode));
  }

  ui::TestHost host{820, 588, [this](ui::Ui& ui) { View(*app, ui); }};
};

}  // namespace tavrin::app::test
