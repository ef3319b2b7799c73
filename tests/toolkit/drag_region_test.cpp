// Window drag regions: a move request on drag, maximise on double-click, buttons unaffected.
#include <gtest/gtest.h>

#include "support/toolkit/test_host.h"
#include "toolkit/drag_region.h"

namespace tavrin::ui {
namespace {

struct TitleBar {
  int buttonClicks = 0;
  TestHost host{300, 200, [this](Ui& ui) {
                  DragRegion(ui, {.key = "title", .width = Fill, .height = 36}, [&] {
                    if (Pressable(ui, {.key = "close", .width = 40, .height = 36}).clicked())
                      ++buttonClicks;
                  });
                }};
};

TEST(DragRegion, MovesOnDragAndTogglesMaximiseOnDoubleClick) {
  TitleBar t;
  t.host.Frame();
  t.host.Move(150, 10);
  t.host.Press();
  EXPECT_EQ(t.host.Frame().window, WindowAction::None);
  t.host.Move(152, 10);
  EXPECT_EQ(t.host.Frame().window, WindowAction::None);  // within the threshold
  t.host.Move(160, 14);
  EXPECT_EQ(t.host.Frame().window, WindowAction::Move);
  t.host.Move(170, 14);
  EXPECT_EQ(t.host.Frame().window, WindowAction::None);  // asked once per press
  t.host.Release();
  t.host.Frame();

  t.host.Advance(1000);
  t.host.Move(100, 10);
  t.host.Press();
  t.host.Release();
  EXPECT_EQ(t.host.Frame().window, WindowAction::None);
  t.host.Advance(200);
  t.host.Press();
  t.host.Release();
  EXPECT_EQ(t.host.Frame().window, WindowAction::ToggleMaximize);
  t.host.Advance(1000);
  t.host.Press();
  t.host.Release();
  t.host.Frame();
  t.host.Advance(500);  // too slow for a double-click
  t.host.Press();
  t.host.Release();
  EXPECT_EQ(t.host.Frame().window, WindowAction::None);

  t.host.Advance(1000);
  t.host.Move(20, 10);  // on the caption button: its own click, no window action
  t.host.Press();
  t.host.Release();
  t.host.Press();
  t.host.Release();
  EXPECT_EQ(t.host.Frame().window, WindowAction::None);
  EXPECT_EQ(t.buttonClicks, 1);
}

}  // namespace
}  // namespace tavrin::ui
