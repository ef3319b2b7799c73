// Shared controls: state fills, press feedback, menu item colours and the icon set.
#include <gtest/gtest.h>

#include "app/ui/controls.h"
#include "app/ui/icons.h"
#include "app/ui/menu.h"
#include "support/toolkit/test_host.h"

namespace tavrin::app {
namespace {

using namespace ui;

// The expected colours come from the same palette that is passed to the controls, so the tests pin
// which state colour is chosen, not its value.
const SurfacePalette kLight = PaletteFor(false, false, true);

TEST(Icons, EveryDrawingParses) {
  const IconSet& s = Icons();
  for (const SvgIcon* icon :
       {&s.iconPlus,        &s.iconChevronDown, &s.iconPhoto,    &s.iconFolder, &s.iconCompressMode,
        &s.iconRestoreMode, &s.iconStats,       &s.iconSettings, &s.iconBack,   &s.iconPlay,
        &s.iconStop,        &s.iconCheck,       &s.iconAlert,    &s.iconMinus,  &s.iconFolderOpen,
        &s.iconTrash,       &s.iconExternal,    &s.iconRefresh,  &s.iconGlobe,  &s.iconCpu,
        &s.iconGauge,       &s.iconExpand,      &s.iconClock,    &s.iconCopy})
    EXPECT_TRUE(*icon);
}

// Draws one button whose builder reads `forceHover` again in each frame, so a test changes the
// flag and then calls Frame() to see the effect. The builder captures `this`, so the object has to
// stay where it was made.
struct SubtleButton {
  bool forceHover = false;
  TestHost host{200, 100, [this](Ui& ui) {
                  El b = subtleIconButton(ui, "btn", forceHover, kLight);
                  b.style().width = 40;
                  b.style().height = 40;
                }};
};

TEST(SubtleIconButton, ForceHoverWithoutPointerAndPressedStillWins) {
  SubtleButton w;
  w.host.Frame();
  EXPECT_EQ(w.host.FillOf("btn"), kTransparent);
  // No pointer has touched the button yet, so the hover fill in the next frame can come only from
  // the flag.
  w.forceHover = true;
  w.host.Frame();
  EXPECT_EQ(w.host.FillOf("btn"), kLight.SubtleHover);
  w.host.MoveTo("btn");
  // The flag is still set here, which makes this the case where forced hover and a real press
  // compete for the fill.
  w.host.Press();
  w.host.Frame();
  EXPECT_EQ(w.host.FillOf("btn"), kLight.SubtlePressed);
}

TEST(SubtleIconButton, ShrinksWhileHeldAndDropsTheScaleOnceBack) {
  SubtleButton w;
  // Finds the node anew at each call, so the value read is that of the latest frame.
  auto scale = [&] { return w.host.runtime().Find("btn")->style.scale; };
  w.host.Frame();
  w.host.MoveTo("btn");
  w.host.Press();
  w.host.Frame();  // pressed: the animation starts
  w.host.Advance(120);
  w.host.Frame();
  EXPECT_FLOAT_EQ(scale(), 0.96f);
  w.host.Release();
  w.host.Frame();
  // Half of the 120 the test allows for the way back: the scale must lie strictly between 0.96 and
  // 1 here, which shows that it is animated and does not jump.
  w.host.Advance(60);
  w.host.Frame();
  EXPECT_GT(scale(), 0.96f);
  EXPECT_LT(scale(), 1.0f);
  w.host.Advance(60);
  w.host.Frame();
  // Compared exactly, unlike the held scale above: a value left a rounding error away from 1 would
  // fail.
  EXPECT_EQ(scale(), 1.0f);
}

// A menu opened by its trigger, holding one item described by `entry`.
struct OneItemMenu {
  // Starts open, so no test has to click the trigger first. The menu writes to it as well: a
  // chosen item turns it false.
  bool open = true;
  acrylicMenuItemSpec entry;
  // Goes up once for each frame in which the item reports that it was chosen, so a click reported
  // twice would show as 2.
  int chosen = 0;
  TestHost host{300, 200, [this](Ui& ui) {
                  PopupMenu menu(ui, "m", open);
                  menu.Trigger({.width = 40, .height = 20});
                  menu.Popup([&](El popup) {
                    styleAcrylicMenuPanel(popup, true, 196, kLight);
                    if (renderAcrylicMenuItem(ui, menu, kLight, entry)) ++chosen;
                  });
                }};
  // The popup settles under its trigger once the trigger has a place.
  void settle() {
    host.Frame();
    host.Frame();
  }
};

TEST(AcrylicMenuItem, DisabledItemHasNoFillAndNeverReportsAClick) {
  OneItemMenu m;
  m.entry = {.Icon = &Icons().iconPhoto, .Label = "Photos", .Disabled = true};
  m.settle();
  m.host.MoveTo("m-item-0");
  m.host.Frame();
  // Held down over the item, so neither the hover fill nor a pressed fill may appear; the release
  // below completes the click that must go unreported.
  m.host.Press();
  m.host.Frame();
  EXPECT_EQ(m.host.FillOf("m-item-0"), kTransparent);
  m.host.Release();
  m.host.Frame();
  EXPECT_EQ(m.chosen, 0);
  EXPECT_TRUE(m.open);
  EXPECT_TRUE(m.host.DisabledOf("m-item-0"));
}

TEST(AcrylicMenuItem, HoveredItemFillsAndChoosingCloses) {
  OneItemMenu m;
  m.entry = {.Label = "Photos", .Shortcut = "Ctrl+O"};
  m.settle();
  m.host.MoveTo("m-item-0");
  m.host.Frame();
  EXPECT_EQ(m.host.FillOf("m-item-0"), kLight.MenuItemHover);
  // Press and release both arrive before the next frame, and that one frame has to report the
  // choice and close the menu.
  m.host.Press();
  m.host.Release();
  m.host.Frame();
  EXPECT_EQ(m.chosen, 1);
  EXPECT_FALSE(m.open);
}

TEST(AcrylicMenuItem, DangerHoverUsesTheDangerFill) {
  OneItemMenu m;
  m.entry = {.Label = "Delete", .Danger = true};
  m.settle();
  m.host.MoveTo("m-item-0");
  m.host.Frame();
  EXPECT_EQ(m.host.FillOf("m-item-0"), kLight.MenuDangerHover);
}

TEST(AcrylicMenuPanel, TranslucentPanelBelowItsTrigger) {
  OneItemMenu m;
  m.entry = {.Label = "Photos"};
  m.settle();
  const Node* popup = m.host.runtime().Find("m-popup");
  // Stops the test here, as the lines below read through the pointer.
  ASSERT_NE(popup, nullptr);
  ASSERT_TRUE(popup->style.glass.has_value());
  EXPECT_EQ(popup->style.glass->tint, kLight.MenuTint);
  EXPECT_EQ(popup->style.margin.top, 4);
  EXPECT_GE(m.host.RectOf("m-popup").w, 196);
  // The trigger's top plus its height of 20 plus the popup's top margin of 4.
  EXPECT_EQ(m.host.RectOf("m-popup").y, m.host.RectOf("m").y + 20 + 4);
}

// Draws only the trigger, never a popup, so `open` can be set by hand to see its effect on the
// trigger alone.
struct ComboTrigger {
  bool open = false;
  TestHost host{300, 200, [this](Ui& ui) {
                  PopupMenu menu(ui, "combo", open);
                  // The trigger gets no size of its own here; the 172 x 32 the test expects comes
                  // from the styling.
                  styleComboDropdownTrigger(menu.Trigger({}), ui, "Interface Language", "English",
                                            false, open, kLight);
                }};
};

TEST(ComboTrigger, ShowsHoverForAsLongAsItsMenuIsOpen) {
  ComboTrigger c;
  c.host.Frame();
  EXPECT_EQ(c.host.FillOf("combo"), kLight.ButtonBg);
  EXPECT_EQ(c.host.RectOf("combo").w, 172);
  EXPECT_EQ(c.host.RectOf("combo").h, 32);
  EXPECT_EQ(c.host.LabelOf("combo"), "Interface Language");  // the setting, for screen readers
  c.open = true;
  // Near the far corner of the 300 x 200 host and off the 172 x 32 trigger, so the hover fill can
  // only be due to the open menu.
  c.host.Move(290, 190);
  c.host.Frame();
  EXPECT_EQ(c.host.FillOf("combo"), kLight.ButtonHover);
}

}  // namespace
}  // namespace tavrin::app
