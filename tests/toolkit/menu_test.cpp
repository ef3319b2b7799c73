// Popup and context menus: open flag, placement, keyboard, closing rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/toolkit/test_host.h"
#include "toolkit/menu.h"

namespace tavrin::ui {
namespace {

// A 300 x 200 window: a trigger at (10, triggerY) of 80 x 30, a menu of three radio items
// (the middle one disabled), a button elsewhere and a row with a context menu.
struct MenuWindow {
  bool open = false, rowMenu = false;
  float triggerY = 10;
  int choice = 1, chosen = -1, openedFrames = 0, elsewhereClicks = 0, contextChoice = -1;
  int escapeShortcuts = 0, ctrlShortcuts = 0;
  std::vector<bool> highlighted;
  TestHost host{300, 200, [this](Ui& ui) { build(ui); }};

  void build(Ui& ui) {
    // Window shortcuts come first, as in the program, before any menu is built.
    if (ui.Shortcut(NoMods, Key::Escape)) ++escapeShortcuts;
    if (ui.Shortcut(Ctrl, Key::Q)) ++ctrlShortcuts;
    Box(ui, {.width = Fill, .height = Fill}, [&] {
      PopupMenu menu(ui, "combo", open);
      menu.Trigger({.width = 80, .height = 30, .absolute = true, .top = triggerY, .left = 10});
      if (menu.Opened()) ++openedFrames;
      menu.Popup([&](El popup) {
        popup.style().padding = 4;
        popup.style().margin = {4, 0, 0, 0};
        popup.style().fill = Hex("#FFFFFF");
        highlighted.clear();
        for (int i = 0; i < 3; ++i) {
          MenuItem item =
              menu.RadioItem({.width = 120, .height = 24, .disabled = i == 1}, choice == i);
          highlighted.push_back(item.highlighted);
          if (item.chosen) chosen = i;
        }
      });
      if (Pressable(ui, {.key = "elsewhere",
                         .width = 40,
                         .height = 40,
                         .absolute = true,
                         .top = 150,
                         .left = 250})
              .clicked())
        ++elsewhereClicks;
      El row = Pressable(
          ui,
          {.key = "row", .width = 100, .height = 30, .absolute = true, .top = 100, .left = 150});
      ContextMenu context(ui, row, rowMenu);
      context.Popup([&](El popup) {
        popup.style().fill = Hex("#FFFFFF");
        if (context.Item({.width = 120, .height = 24}).chosen) contextChoice = 0;
      });
    });
  }
};

TEST(PopupMenu, TriggerOpensBelowAndTellsTheOpeningFrame) {
  MenuWindow w;
  w.host.Frame();
  w.host.Click(50, 25);
  w.host.Frame();
  EXPECT_TRUE(w.open);
  EXPECT_EQ(w.openedFrames, 1);
  w.host.Frame();
  EXPECT_EQ(w.openedFrames, 1);  // only in the frame the flag turned true
  Rect popup = w.host.RectOf("combo-popup");
  EXPECT_FLOAT_EQ(popup.x, 10);
  EXPECT_FLOAT_EQ(popup.h, 4 + 3 * 24 + 4);
  EXPECT_FLOAT_EQ(popup.y, 10 + 30 + 4);
  EXPECT_EQ(w.host.OpacityOf("combo-popup"), 1);

  w.host.Click(50, 25);
  w.host.Frame();  // the trigger again closes it
  EXPECT_FALSE(w.open);
  w.host.Frame();
  EXPECT_FALSE(w.host.Exists("combo-popup"));
}

TEST(PopupMenu, FlipsAboveTheTriggerWithoutRoomBelow) {
  MenuWindow w;
  w.triggerY = 160;
  w.host.Frame();
  w.host.Click(50, 175);
  w.host.Frame();
  w.host.Frame();
  Rect popup = w.host.RectOf("combo-popup");
  EXPECT_FLOAT_EQ(popup.y + popup.h, 160 - 4);
}

TEST(PopupMenu, KeyboardHighlightsSkipsDisabledAndChooses) {
  MenuWindow w;
  w.host.Frame();
  w.host.Click(50, 25);
  w.host.Frame();
  EXPECT_EQ(w.highlighted, (std::vector<bool>{false, false, false}));  // the choice is disabled
  w.host.KeyDown(Key::Down);
  w.host.Frame();
  EXPECT_EQ(w.highlighted, (std::vector<bool>{true, false, false}));
  w.host.KeyDown(Key::Down);
  w.host.Frame();
  EXPECT_EQ(w.highlighted, (std::vector<bool>{false, false, true}));  // past the disabled one
  w.host.KeyDown(Key::Down);
  w.host.Frame();
  EXPECT_EQ(w.highlighted, (std::vector<bool>{true, false, false}));  // wraps
  w.host.KeyDown(Key::Up);
  w.host.KeyDown(Key::Enter);
  w.host.Frame();
  EXPECT_EQ(w.chosen, 2);
  EXPECT_FALSE(w.open);
}

TEST(PopupMenu, CurrentChoiceStartsHighlightedAndPointerMovesIt) {
  MenuWindow w;
  w.choice = 2;
  w.host.Frame();
  w.host.Click(50, 25);
  w.host.Frame();
  EXPECT_EQ(w.highlighted, (std::vector<bool>{false, false, true}));
  w.host.Frame();
  w.host.MoveTo("combo-item-0");
  w.host.Frame();
  EXPECT_EQ(w.highlighted, (std::vector<bool>{true, false, false}));
  w.host.Click(w.host.RectOf("combo-item-0").x + 5, w.host.RectOf("combo-item-0").y + 5);
  w.host.Frame();
  EXPECT_EQ(w.chosen, 0);
  EXPECT_FALSE(w.open);
}

TEST(PopupMenu, EscapeAndPressesElsewhereCloseWithoutChoosing) {
  MenuWindow w;
  w.host.Frame();
  w.host.Click(50, 25);
  w.host.Frame();
  w.host.KeyDown(Key::Escape);
  w.host.Frame();
  EXPECT_FALSE(w.open);

  w.host.Click(50, 25);
  w.host.Frame();
  w.host.Frame();
  ASSERT_TRUE(w.open);
  w.host.Click(w.host.RectOf("combo-popup").x + 1, w.host.RectOf("combo-popup").y + 1);
  w.host.Frame();
  EXPECT_TRUE(w.open);  // inside the popup, on no item
  w.host.Click(260, 160);
  w.host.Frame();
  EXPECT_FALSE(w.open);
  EXPECT_EQ(w.elsewhereClicks, 1);  // the press still reaches what it lands on
  EXPECT_EQ(w.chosen, -1);

  w.host.Click(50, 25);
  w.host.Frame();
  w.host.Move(280, 190);
  w.host.Press(Button::Secondary);
  w.host.Frame();
  EXPECT_FALSE(w.open);  // any button
}

// The keyboard alone: Tab to the trigger, Enter opens with the focus on the current choice,
// arrows move focus and highlight together, Enter chooses, Escape closes; either way the
// focus is back on the trigger.
TEST(PopupMenu, KeyboardOnlyChoosesAndTheFocusComesBack) {
  MenuWindow w;
  w.choice = 2;
  w.host.Frame();
  auto key = [&](Key k) {
    w.host.KeyDown(k);
    w.host.Frame();
  };
  key(Key::Tab);
  ASSERT_EQ(w.host.runtime().FocusedKey(), "combo");
  key(Key::Enter);
  w.host.Frame();  // the popup is measured before it shows
  EXPECT_TRUE(w.open);
  EXPECT_EQ(w.host.runtime().FocusedKey(), "combo-item-2");
  key(Key::Up);  // past the disabled one
  EXPECT_EQ(w.highlighted, (std::vector<bool>{true, false, false}));
  EXPECT_EQ(w.host.runtime().FocusedKey(), "combo-item-0");
  key(Key::Tab);
  EXPECT_EQ(w.host.runtime().FocusedKey(), "combo-item-2");  // Tab stays inside
  w.host.Frame();                                            // and the highlight follows
  EXPECT_EQ(w.highlighted, (std::vector<bool>{false, false, true}));
  key(Key::Space);
  EXPECT_EQ(w.chosen, 2);
  EXPECT_FALSE(w.open);
  EXPECT_EQ(w.host.runtime().FocusedKey(), "combo");

  key(Key::Space);
  w.host.Frame();
  ASSERT_TRUE(w.open);
  key(Key::Escape);
  EXPECT_FALSE(w.open);
  EXPECT_EQ(w.host.runtime().FocusedKey(), "combo");
}

// A pointer resting where the popup opens takes the highlight only once it moves: Enter chooses
// the item that has the focus.
TEST(PopupMenu, ARestingPointerLeavesTheHighlightOnTheFocusedItem) {
  MenuWindow w;
  w.choice = 2;
  w.host.Frame();
  w.host.Move(50, 58);  // where the first item will be
  w.host.Frame();
  w.host.KeyDown(Key::Tab);
  w.host.Frame();
  w.host.KeyDown(Key::Enter);
  for (int i = 0; i < 3; ++i) w.host.Frame();  // measured, shown, under the pointer
  ASSERT_TRUE(w.open);
  ASSERT_EQ(w.host.RectOf("combo-item-0").y, 48);
  EXPECT_EQ(w.highlighted, (std::vector<bool>{false, false, true}));
  w.host.KeyDown(Key::Enter);
  w.host.Frame();
  EXPECT_EQ(w.chosen, 2);

  w.host.KeyDown(Key::Enter);
  w.host.Frame();
  w.host.Frame();
  w.host.Move(50, 60);
  w.host.Frame();
  EXPECT_EQ(w.highlighted, (std::vector<bool>{true, false, false}));
}

// An open menu owns the plain keys: Escape closes it and nothing else (a page behind stays);
// shortcuts with modifiers keep working.
TEST(PopupMenu, EscapeClosesTheMenuBeforeItReachesWindowShortcuts) {
  MenuWindow w;
  w.host.Frame();
  w.host.Click(50, 25);
  w.host.Frame();
  ASSERT_TRUE(w.open);
  w.host.KeyDown(Key::Q, Ctrl);
  w.host.Frame();
  EXPECT_EQ(w.ctrlShortcuts, 1);
  w.host.KeyDown(Key::Escape);
  w.host.Frame();
  EXPECT_FALSE(w.open);
  EXPECT_EQ(w.escapeShortcuts, 0);
  w.host.KeyDown(Key::Escape);
  w.host.Frame();
  EXPECT_EQ(w.escapeShortcuts, 1);
}

TEST(ContextMenu, OpensAtThePointerOnSecondaryClickInsideTheWindow) {
  MenuWindow w;
  w.host.Frame();
  w.host.Move(160, 110);
  w.host.Press(Button::Secondary);
  w.host.Release(Button::Secondary);
  w.host.Frame();
  EXPECT_TRUE(w.rowMenu);
  w.host.Frame();
  EXPECT_FLOAT_EQ(w.host.RectOf("row-menu-popup").x, 160);
  EXPECT_FLOAT_EQ(w.host.RectOf("row-menu-popup").y, 110);

  // Near the right edge it is moved left to stay inside.
  w.host.Move(245, 105);
  w.host.Press(Button::Secondary);
  w.host.Release(Button::Secondary);
  w.host.Frame();
  w.host.Frame();
  EXPECT_TRUE(w.rowMenu);
  Rect popup = w.host.RectOf("row-menu-popup");
  EXPECT_LE(popup.x + popup.w, 300);
  EXPECT_FLOAT_EQ(popup.y, 105);

  w.host.MoveTo("row-menu-item-0");
  w.host.Press();
  w.host.Release();
  w.host.Frame();
  EXPECT_EQ(w.contextChoice, 0);
  EXPECT_FALSE(w.rowMenu);
}

}  // namespace
}  // namespace tavrin::ui
