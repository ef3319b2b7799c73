// Title bar, command bar, add menu and mode switcher.
#include <gtest/gtest.h>

#include "frame_fixture.h"

namespace tavrin::app::test {
namespace {

using BarTest = FrameTest;

const SurfacePalette kLight = PaletteFor(false, false, true);

TEST_F(BarTest, TitleBarKeepsClearOfTheCaptionButtons) {
  // The bar is 36 high unless the caption is taller: 20 gives 36, 44 gives 44. The title starts at
  // 14, or at 70 when buttons take 70 on the left. Buttons taking 138 on the right end the drag
  // area at 820 - 138 = 682.
  struct {
    ui::CaptionMetrics caption;
    float height, titleX, dragEnd;
  } cases[] = {
      {{20, 0, 0}, 36, 14, 820},
      {{44, 70, 0}, 44, 70, 820},
      {{36, 0, 138}, 36, 14, 682},
  };
  for (const auto& c : cases) {
    host.Env().caption = c.caption;
    Frame();
    EXPECT_EQ(host.RectOf("title-bar").h, c.height);
    EXPECT_EQ(host.RectOf("tb-title").x, c.titleX);
    ui::Rect drag = host.RectOf("tb-drag");
    EXPECT_EQ(drag.x + drag.w, c.dragEnd);
    EXPECT_EQ(drag.h, c.height);
  }
}

TEST_F(BarTest, TitleAreaMaximisesOnDoubleClickAndOpensTheWindowMenu) {
  Frame();
  host.MoveTo("tb-title");
  host.Press();
  host.Release();
  EXPECT_EQ(host.Frame().window, ui::WindowAction::None);
  // The second press comes 100 ms after the first at the same spot, soon enough to count as a
  // double click; the single click before it asked nothing of the window.
  host.Advance(100);
  host.Press();
  host.Release();
  EXPECT_EQ(host.Frame().window, ui::WindowAction::ToggleMaximize);
  host.MoveTo("tb-drag");
  host.Press(ui::Button::Secondary);
  host.Release(ui::Button::Secondary);
  EXPECT_EQ(host.Frame().window, ui::WindowAction::ShowMenu);
}

TEST_F(BarTest, PageButtonsToggleTheirPageAndTheBackButtonSlidesIn) {
  Frame();
  EXPECT_FALSE(host.Exists("tb-back-slot"));
  ClickOn("cmd-stats-btn");
  EXPECT_EQ(app->currentView, ViewStats);
  // The pointer is moved off the button, so the hover fill checked next can only come from its
  // page being shown.
  host.Move(400, 400);
  Settle();
  EXPECT_EQ(host.FillOf("cmd-stats-btn"), kLight.SubtleHover);  // the page shown
  EXPECT_EQ(host.RectOf("tb-back-slot").w, 34);
  EXPECT_EQ(host.OpacityOf("tb-back-btn"), 1);
  EXPECT_EQ(host.LabelOf("tb-back-btn"), T("Settings_BackTooltip"));

  ClickOn("cmd-stats-btn");
  EXPECT_EQ(app->currentView, ViewWorkspace);
  EXPECT_EQ(app->prevView, ViewStats);
  Frame();  // the title bar was built before the click was read
  // The slot stays in the tree until its closing animation has ended, so it has to let clicks
  // through from the start of it.
  EXPECT_TRUE(host.runtime().Find("tb-back-slot")->style.passThrough);  // closing at once
  Settle();
  EXPECT_FALSE(host.Exists("tb-back-slot"));

  ClickOn("cmd-settings-btn");
  Settle();
  ClickOn("tb-back-btn");
  EXPECT_EQ(app->currentView, ViewWorkspace);
  EXPECT_EQ(app->prevView, ViewSettings);
}

TEST_F(BarTest, FadedWorkspaceControlsIgnoreThePointerFromTheFirstFrame) {
  Frame();
  // The place is noted while the button is still in use, so that the later click can aim at the
  // same spot during the fade.
  ui::Rect add = host.RectOf("cmd-add-btn");
  ClickOn("cmd-settings-btn");
  Frame();  // the frame the click asks for, at the same moment
  EXPECT_TRUE(host.runtime().Find("cmd-nav")->style.passThrough);
  host.Click(add.x + add.w / 2, add.y + add.h / 2);
  Frame();
  EXPECT_FALSE(app->addMenuOpen);
  host.Advance(100);
  Frame();
  // The easing is cubic: halfway through, 1 - 0.5 * 0.5 * 0.5 = 0.875 of the fade is done, which
  // leaves an opacity of 0.125.
  EXPECT_NEAR(host.OpacityOf("cmd-nav"), 1 - 0.875, 1e-3);  // half of 200 ms, eased out
  Settle();
  EXPECT_FALSE(host.Exists("cmd-nav"));
}

TEST_F(BarTest, OpeningTheAddMenuClosesTheOtherMenus) {
  app->langMenuOpen = true;
  app->contextMenuTaskID = "/photos/a.jpg";
  Frame();
  ClickOn("cmd-add-btn");
  EXPECT_TRUE(app->addMenuOpen);
  EXPECT_FALSE(app->langMenuOpen);
  EXPECT_TRUE(app->contextMenuTaskID.empty());
  EXPECT_EQ(host.FillOf("cmd-add-btn"), kLight.ButtonHover);
  // The click only set the menu open; another frame has to build its entries before one can be
  // clicked.
  Frame();
  ClickOn("cmd-add-btn-item-1");
  EXPECT_FALSE(app->addMenuOpen);
  ASSERT_EQ(desktop.dialogs.size(), 1u);
  EXPECT_TRUE(desktop.dialogs.front().options.folder);
}

TEST_F(BarTest, BatchDisablesAddAndModeButNotThePageButtons) {
  app->isProcessing = true;
  Frame();
  for (const char* key : {"cmd-add-btn", "seg-compress", "seg-restore"})
    EXPECT_TRUE(host.DisabledOf(key)) << key;
  host.MoveTo("cmd-add-btn");
  Frame();
  // The pointer rests on the button for 600 ms, long enough for the tooltip to appear in the next
  // frame.
  host.Advance(600);
  Frame();
  EXPECT_TRUE(host.Exists("toolkit-tooltip")) << "the disabled button says why";
  EXPECT_EQ(host.runtime().Find("cmd-add-btn")->style.tooltip, T("Toolbar_AddBusyTooltip"));
  // Clicks on the disabled controls must leave the mode and the menu as they were, while the
  // settings button after them still works.
  ClickOn("seg-restore");
  ClickOn("cmd-add-btn");
  EXPECT_EQ(app->mode, ModeCompress);
  EXPECT_FALSE(app->addMenuOpen);
  ClickOn("cmd-settings-btn");
  EXPECT_EQ(app->currentView, ViewSettings);
  app->isProcessing = false;
  Frame();
  EXPECT_EQ(host.runtime().Find("cmd-add-btn")->style.tooltip, T("Toolbar_AddTooltip"));
}

TEST_F(BarTest, ModeSegmentMovesTheThumbOver200Ms) {
  Frame();
  // Measured from the switcher's own left edge, so the result does not depend on where the bar
  // places it.
  auto thumbX = [&] { return host.RectOf("mode-thumb").x - host.RectOf("mode-switcher").x; };
  EXPECT_EQ(thumbX(), 0);
  ClickOn("seg-restore");
  EXPECT_EQ(app->mode, ModeRestore);
  Frame();
  host.Advance(100);
  Frame();
  // After 100 of 200 ms the thumb has covered 0.875 of its 36 units, which is 31.5, on the same
  // curve as the fading controls.
  EXPECT_NEAR(thumbX(), 36 * 0.875, 0.01);
  host.Advance(100);
  Frame();
  EXPECT_EQ(thumbX(), 36);
}

TEST_F(BarTest, ANewWindowInRestoreModeStartsWithTheThumbInPlace) {
  app->mode = ModeRestore;
  Frame();
  EXPECT_EQ(host.RectOf("mode-thumb").x - host.RectOf("mode-switcher").x, 36);
  // No further frame is wanted, so the thumb was put at 36 directly and is not sliding there from
  // 0.
  EXPECT_FALSE(host.Frame().wantsFrame);
}

}  // namespace
}  // namespace tavrin::app::test
