// Step slider: snapping, clicks on the rail, drags reporting each step, arrow keys.
#include <gtest/gtest.h>

#include <vector>

#include "support/toolkit/test_host.h"
#include "toolkit/slider.h"

namespace tavrin::ui {
namespace {

TEST(StepRange, SnapsToStepsWithinTheRange) {
  struct {
    StepRange range;
    double in, want;
  } cases[] = {
      {{1, 9, 1}, 4.4, 4},      {{1, 9, 1}, 4.5, 5}, {{1, 9, 1}, -3, 1},   {{1, 9, 1}, 12, 9},
      {{0, 1, 0.25}, 0.6, 0.5}, {{1, 1, 1}, 0, 1},   {{0, 10, 4}, 9.5, 8}, {{0, 10, 0}, 3.7, 3.7},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(c.range.Snap(c.in), c.want) << c.in;
}

// A slider from 1 to 9 at (20, 20), 180 wide: its thumb centre runs from x = 30 to 190,
// 20 pixels per step.
struct SliderWindow {
  double value = 5;
  std::vector<double> changes;
  TestHost host{300, 100, [this](Ui& ui) { build(ui); }};

  void build(Ui& ui) {
    Box(ui, {.width = Fill, .height = Fill, .padding = 20}, [&] {
      if (StepSlider(ui, {.key = "slider", .width = 180}, value, {1, 9, 1}))
        changes.push_back(value);
    });
    Pressable(ui, {.key = "other", .width = 20, .height = 20, .absolute = true, .top = 70});
  }
};

TEST(StepSlider, ClickOnTheRailJumpsThere) {
  SliderWindow w;
  w.host.Frame();
  w.host.Move(150, 32);
  w.host.Press();
  w.host.Release();
  w.host.Frame();
  EXPECT_EQ(w.value, 7);
  EXPECT_EQ(w.changes, std::vector<double>{7});
  w.host.Frame();
  EXPECT_EQ(w.changes.size(), 1u);  // a change is reported once
}

TEST(StepSlider, DragReportsEveryStepEvenOutsideTheSlider) {
  SliderWindow w;
  w.host.Frame();
  w.host.Move(110, 32);  // value 5: no change
  w.host.Press();
  w.host.Frame();
  for (float x : {118.0f, 131.0f, 150.0f, 170.0f, 260.0f}) {
    w.host.Move(x, 80);
    w.host.Frame();
  }
  EXPECT_EQ(w.changes, (std::vector<double>{6, 7, 8, 9}));
  w.host.Release();
  w.host.Frame();
  w.host.Move(30, 32);
  w.host.Frame();
  EXPECT_EQ(w.value, 9);  // released: moving no longer drags
}

TEST(StepSlider, LostGrabReleasesTheSlider) {
  SliderWindow w;
  w.host.Frame();
  w.host.Move(110, 32);
  w.host.Press();
  w.host.Frame();
  w.host.Cancel();  // the release went elsewhere: grab broken or focus lost
  w.host.Frame();
  w.host.Move(170, 32);
  w.host.Frame();
  w.host.Move(40, 32);
  w.host.Frame();
  EXPECT_EQ(w.value, 5);
  EXPECT_TRUE(w.changes.empty());
}

TEST(StepSlider, ArrowKeysStepOnlyWhileFocused) {
  SliderWindow w;
  w.host.Frame();
  w.host.KeyDown(Key::Right);
  w.host.Frame();
  EXPECT_EQ(w.value, 5);

  w.host.Move(110, 32);
  w.host.Press();
  w.host.Release();
  w.host.Frame();
  struct {
    Key key;
    double want;
  } steps[] = {{Key::Right, 6}, {Key::Up, 7},    {Key::Left, 6}, {Key::Down, 5},
               {Key::End, 9},   {Key::Right, 9}, {Key::Home, 1}, {Key::Left, 1}};
  for (const auto& s : steps) {
    w.host.KeyDown(s.key);
    w.host.Frame();
    EXPECT_EQ(w.value, s.want);
  }
  w.host.MoveTo("other");
  w.host.Press();
  w.host.Release();
  w.host.Frame();
  w.host.KeyDown(Key::Right);
  w.host.Frame();
  EXPECT_EQ(w.value, 1);  // a press elsewhere took the focus
}

}  // namespace
}  // namespace tavrin::ui
