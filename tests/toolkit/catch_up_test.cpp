// Frames that catch up with their own state: what a resize or a drag changed during a frame is
// drawn by the next frame, which the frame asks for, without waiting for more input.
#include <gtest/gtest.h>

#include <string>

#include "support/toolkit/test_host.h"
#include "toolkit/list.h"
#include "toolkit/slider.h"

namespace tavrin::ui {
namespace {

// 200 rows of 20 pixels filling the window.
struct ListWindow {
  ListState state;
  Selection selection;
  TestHost host{
      300, 100, [this](Ui& ui) {
        VirtualList(
            ui, {.key = "list", .width = Fill, .height = Fill}, state, selection,
            {.count = 200, .rowHeight = 20, .keyOf = [](int i) { return std::to_string(i); }},
            [](ListRow&) {});
      }};
};

TEST(CatchUp, RowsFillAWindowMadeLargerWithoutThePointerMoving) {
  ListWindow w;
  EXPECT_FALSE(w.host.Frame().wantsFrame);
  ASSERT_FALSE(w.host.Exists("list/10"));

  w.host.Resize(300, 500);  // maximised
  EXPECT_TRUE(w.host.Frame().wantsFrame);
  EXPECT_FALSE(w.host.Frame().wantsFrame);
  EXPECT_TRUE(w.host.Exists("list/24"));
  EXPECT_FLOAT_EQ(w.host.RectOf("list/24").y, 480);
}

TEST(CatchUp, ADraggedStepReachesWhatWasBuiltBeforeTheSlider) {
  double value = 5;
  TestHost host(300, 100, [&](Ui& ui) {
    Text(ui, std::to_string(static_cast<int>(value)), {.key = "pill"});
    StepSlider(ui, {.key = "slider", .width = 180}, value, {1, 9, 1});
  });
  host.Frame();
  host.MoveTo("slider");
  host.Press();
  host.Frame();
  const Rect rail = host.RectOf("slider");
  host.Move(rail.x + rail.w - 1, rail.y);  // dragged to the end: 9
  EXPECT_TRUE(host.Frame().wantsFrame);
  EXPECT_EQ(value, 9);
  host.Frame();
  EXPECT_EQ(host.TextOf("pill"), "9");
}

TEST(CatchUp, AViewThatNeverSettlesIsNotRedrawnForever) {
  TestHost host(300, 100, [](Ui& ui) {
    El grows = Box(ui, {.key = "grows", .height = 10});
    grows.style().width = grows.rect().w + 1;
  });
  host.Frame();
  int asked = 0;
  for (int i = 0; i < 5; ++i) asked += host.Frame().wantsFrame;
  EXPECT_EQ(asked, 2);
}

}  // namespace
}  // namespace tavrin::ui
