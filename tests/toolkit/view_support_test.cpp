// What views ask of the toolkit beyond layout and paint: window requests from caption buttons,
// resize edges and drag regions; clipboard text; frames that let the pointer through to what
// is beneath while their children take it; controls turned into rows; style references that
// survive later elements; keyed state kept while a page is away; wheel events at their own
// position.
#include <gtest/gtest.h>

#include <string>

#include "support/toolkit/test_host.h"
#include "toolkit/drag_region.h"
#include "toolkit/ui.h"

namespace tavrin::ui {
namespace {

TEST(ViewSupport, ResizeEdgesAndCaptionButtonsAskTheWindowManager) {
  struct Case {
    WindowEdge edge;
    Cursor cursor;
  } cases[] = {{WindowEdge::North, Cursor::ResizeN},
               {WindowEdge::SouthEast, Cursor::ResizeSE},
               {WindowEdge::West, Cursor::ResizeW}};
  for (const Case& c : cases) {
    TestHost host(200, 100, [&](Ui& ui) {
      Column(ui, {}, [&] {
        ResizeEdge(ui, {.key = "edge", .width = 20, .height = 20}, c.edge);
        if (Pressable(ui, {.key = "min", .width = 20, .height = 20}).clicked())
          ui.RequestWindow(WindowAction::Minimize);
      });
    });
    host.Frame();
    host.Move(10, 10);
    EXPECT_EQ(host.Frame().cursor, c.cursor);
    host.Press();
    FrameResult pressed = host.Frame();
    EXPECT_EQ(pressed.window, WindowAction::Resize);
    EXPECT_EQ(pressed.edge, c.edge);
    host.Release();
    EXPECT_EQ(host.Frame().window, WindowAction::None);
    host.Click(10, 30);
    EXPECT_EQ(host.Frame().window, WindowAction::Minimize);
  }
}

TEST(ViewSupport, DragRegionOpensTheWindowMenuAndUsesTheDesktopsDoubleClick) {
  TestHost host(300, 100,
                [](Ui& ui) { DragRegion(ui, {.key = "title", .width = Fill, .height = 36}); });
  host.Env().doubleClickSeconds = 0.8;
  host.Env().doubleClickDistance = 10;
  host.Frame();
  host.Move(100, 10);
  host.Press(Button::Secondary);
  EXPECT_EQ(host.Frame().window, WindowAction::ShowMenu);
  host.Release(Button::Secondary);
  host.Frame();

  host.Advance(1000);
  host.Press();
  host.Release();
  host.Frame();
  host.Advance(600);  // slower than 0.4 s, within the desktop's 0.8 s
  host.Move(107, 10);
  host.Press();
  host.Release();
  EXPECT_EQ(host.Frame().window, WindowAction::ToggleMaximize);
}

TEST(ViewSupport, CopiedTextReachesTheClipboard) {
  TestHost host(200, 100, [](Ui& ui) {
    if (Pressable(ui, {.key = "copy", .width = 50, .height = 20}).clicked())
      ui.CopyText("/home/me/照片/a b.jpg");
  });
  host.Frame();
  host.Click(10, 10);
  EXPECT_TRUE(host.Frame().clipboard.has_value());
  EXPECT_EQ(host.Clipboard(), "/home/me/照片/a b.jpg");
  EXPECT_FALSE(host.Frame().clipboard.has_value());  // once per request
}

// A keyed, glassy frame over a list: the list beneath takes clicks through the frame's empty
// space; the button inside the frame takes its own.
TEST(ViewSupport, FrameLetsThePointerThroughToWhatIsBeneath) {
  for (bool through : {false, true}) {
    int beneath = 0, button = 0;
    TestHost host(300, 100, [&](Ui& ui) {
      if (Pressable(ui, {.key = "row", .width = Fill, .height = Fill}).clicked()) ++beneath;
      Row(ui,
          {.key = "island-frame",
           .height = 40,
           .justify = Spread,
           .glass = Glass{Hex("#FFFFFF80")},
           .absolute = true,
           .right = 10,
           .bottom = 10,
           .left = 10,
           .passThroughSelf = through},
          [&] {
            if (Pressable(ui, {.key = "start", .width = 36, .height = 36}).clicked()) ++button;
          });
    });
    host.Frame();
    host.Click(150, 70);  // the frame's empty middle
    host.Frame();
    host.Click(20, 70);  // the button
    host.Frame();
    EXPECT_EQ(beneath, through ? 1 : 0) << through;
    EXPECT_EQ(button, 1) << through;
  }
}

TEST(ViewSupport, ACallerTurnsAControlIntoARow) {
  auto card = [](Ui& ui) { return Column(ui, {.key = "card", .padding = 10, .gap = 4}); };
  TestHost host(300, 100, [&](Ui& ui) {
    card(ui).AsRow().Add([&] {
      Box(ui, {.key = "a", .width = 20, .height = 20});
      Box(ui, {.key = "b", .width = 20, .height = 20});
    });
  });
  host.Frame();
  EXPECT_EQ(host.RectOf("b").x, 34);  // 10 + 20 + 4: side by side
  EXPECT_EQ(host.RectOf("b").y, 10);
}

TEST(ViewSupport, StyleReferenceOutlivesLaterElements) {
  TestHost host(300, 100, [](Ui& ui) {
    El first = Box(ui, {.key = "first"});
    Style& s = first.style();
    first.Add([&] {
      for (int i = 0; i < 2000; ++i) Box(ui, {.width = 1, .height = 1});
    });
    s.fill = Hex("#FF0000");  // written after thousands of nodes were added
  });
  host.Frame();
  EXPECT_EQ(host.FillOf("first"), Hex("#FF0000"));
}

// A page's scroll offset survives a visit to another page much longer than an animation does.
TEST(ViewSupport, ScrollPositionSurvivesAVisitElsewhere) {
  bool shown = true;
  TestHost host(200, 100, [&](Ui& ui) {
    if (!shown) return;
    Scroll(ui, {.key = "page", .width = Fill, .height = Fill}, [&] {
      for (int i = 0; i < 10; ++i) Box(ui, {.key = "item-" + std::to_string(i), .height = 30});
    });
  });
  host.Frame();
  host.Move(50, 50);
  host.Wheel(60);
  host.Frame();
  shown = false;
  host.Frame();
  host.Advance(60 * 1000);
  host.Frame();
  host.Frame();
  shown = true;
  host.Frame();
  EXPECT_FLOAT_EQ(host.RectOf("item-0").y, -60);
}

// After entering the window without a move (or after the window moved under a still
// pointer), the wheel scrolls what is under its own position.
TEST(ViewSupport, WheelScrollsWhatIsUnderItsOwnPosition) {
  TestHost host(200, 100, [](Ui& ui) {
    Row(ui, {.width = Fill, .height = Fill}, [&] {
      Box(ui, {.key = "left", .width = 100, .height = Fill});
      Scroll(ui, {.key = "list", .width = 100, .height = Fill}, [&] {
        for (int i = 0; i < 10; ++i) Box(ui, {.key = "item-" + std::to_string(i), .height = 30});
      });
    });
  });
  host.Frame();
  host.Move(50, 50);
  host.Leave();
  host.Frame();
  host.WheelAt(150, 50, 40);
  host.Frame();
  EXPECT_FLOAT_EQ(host.RectOf("item-0").y, -40);
}

}  // namespace
}  // namespace tavrin::ui
