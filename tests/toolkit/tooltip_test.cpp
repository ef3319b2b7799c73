// Tooltips after the hover delay, inside the window.
#include <gtest/gtest.h>

#include "support/toolkit/test_host.h"
#include "toolkit/tooltip.h"

namespace tavrin::ui {
namespace {

struct TipWindow {
  TestHost host{300, 200, [this](Ui& ui) { build(ui); }};
  void build(Ui& ui) {
    Box(ui, {.width = 40,
             .height = 40,
             .fill = Hex("#EEEEEE"),
             .absolute = true,
             .top = 10,
             .left = 10,
             .tooltip = "Start\nsecond line"});
    Box(ui, {.width = 40,
             .height = 40,
             .fill = Hex("#EEEEEE"),
             .absolute = true,
             .top = 150,
             .left = 250,
             .tooltip = "A tip near the corner of the window"});
  }
};

TEST(Tooltip, ShowsAfterTheDelayAndAsksToBeWoken) {
  TipWindow w;
  w.host.Frame();
  w.host.Move(20, 20);
  FrameResult r = w.host.Frame();
  EXPECT_NEAR(r.wakeIn, kTooltipDelay, 1e-6);
  EXPECT_EQ(w.host.OpacityOf("toolkit-tooltip"), 0);  // measured, not shown
  w.host.Advance(kTooltipDelay * 1000);
  w.host.Frame();
  Rect tip = w.host.RectOf("toolkit-tooltip");
  EXPECT_EQ(w.host.OpacityOf("toolkit-tooltip"), 1);
  EXPECT_FLOAT_EQ(tip.x, 20);
  EXPECT_FLOAT_EQ(tip.y, 40);
  EXPECT_GT(tip.h, 30);  // two lines

  w.host.Press();  // a press hides it
  w.host.Release();
  w.host.Frame();
  EXPECT_FALSE(w.host.Exists("toolkit-tooltip"));
  w.host.Move(300, 300);
  w.host.Frame();
  EXPECT_FALSE(w.host.Exists("toolkit-tooltip"));
}

TEST(Tooltip, StaysInsideTheWindow) {
  TipWindow w;
  w.host.Frame();
  w.host.Move(280, 185);
  w.host.Frame();
  w.host.Advance(600);
  w.host.Frame();
  Rect tip = w.host.RectOf("toolkit-tooltip");
  EXPECT_LE(tip.x + tip.w, 300);
  EXPECT_LE(tip.y + tip.h, 185);  // above the pointer
}

// A text cut by its ellipsis can be read whole; one that fits needs no tooltip, and a tooltip
// of the element around it says more than the text.
TEST(Tooltip, ACutTextShowsItsWholeSelfUnlessItsElementHasATip) {
  const std::string whole = "Native JXL, skipped by the restore";
  const struct {
    const char* name;
    float width;
    std::string around, want;
  } cases[] = {
      {"cut", 60, "", whole},
      {"fits", 290, "", ""},
      {"cut, with a tip around it", 60, "why it was skipped", "why it was skipped"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string tip;
    TestHost host(300, 100, [&](Ui& ui) {
      Row(ui, {.width = c.width, .height = 30, .tooltip = c.around},
          [&] { Text(ui, whole, {.key = "t", .minWidth = 0, .ellipsis = true}); });
      tip = ui.Tip().text;
    });
    host.Frame();
    const Rect r = host.RectOf("t");
    host.Move(r.x + 5, r.y + r.h / 2);
    host.Frame();
    host.Advance(600);
    host.Frame();
    EXPECT_EQ(tip, c.want);
    EXPECT_EQ(host.Exists("toolkit-tooltip"), !c.want.empty());
  }
}

// A button that changes its meaning under a resting pointer (Start became Stop when the batch
// ran, Stop becomes Start when it ends, with no input and nothing animating) shows its new
// words, not its old ones.
TEST(Tooltip, FollowsAnElementThatChangesItsTipUnderARestingPointer) {
  std::string label = "Stop";
  std::string shown;
  TestHost host(300, 200, [&](Ui& ui) {
    Box(ui, {.width = 40, .height = 40, .absolute = true, .top = 10, .left = 10, .tooltip = label});
    shown = ui.Tip().text;
  });
  host.Frame();
  host.Move(20, 20);
  host.Frame();
  host.Advance(600);
  ASSERT_FALSE(host.Frame().wantsFrame);
  ASSERT_EQ(shown, "Stop");

  label = "Start";
  EXPECT_TRUE(host.Frame().wantsFrame) << "the old words would stay until the pointer moves";
  int frames = 1;
  while (host.Frame().wantsFrame && frames < 5) ++frames;
  EXPECT_LT(frames, 5) << "the frames settle";
  EXPECT_NE(shown, "Stop");
  host.Advance(600);
  host.Frame();
  EXPECT_EQ(shown, "Start");
  EXPECT_EQ(host.OpacityOf("toolkit-tooltip"), 1);
}

}  // namespace
}  // namespace tavrin::ui
