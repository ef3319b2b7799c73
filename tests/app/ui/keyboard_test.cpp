// The window from the keyboard alone: the Tab order of each page, activating, sliders,
// menus, the dialog, the task list's cursor, and the focus ring only after keyboard use.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "frame_fixture.h"
#include "model/task_text.h"

namespace tavrin::app::test {
namespace {

using ui::Ctrl;
using ui::Key;
using ui::NoMods;
using ui::Shift;

// Tests drive the window with key presses and follow the focus by the key of the focused element.
class KeyboardTest : public FrameTest {
 protected:
  const std::string& Focused() { return host.runtime().FocusedKey(); }
  // The Tab stops from the first until the order comes round again.
  std::vector<std::string> TabOrder() {
    std::vector<std::string> order;
    // The limit ends the walk even if the focus never returns to the first stop, for instance when
    // it is caught between two later ones.
    for (int i = 0; i < 60; ++i) {
      Press(Key::Tab);
      if (!order.empty() && Focused() == order.front()) break;
      order.push_back(Focused());
    }
    return order;
  }
  // Presses Tab only while the focus is elsewhere, so it sends no key when the target already has
  // it. The assertion leaves only this helper; the calling test goes on.
  void TabTo(const std::string& key) {
    for (int i = 0; i < 60 && Focused() != key; ++i) Press(Key::Tab);
    ASSERT_EQ(Focused(), key);
  }
};

TEST_F(KeyboardTest, TabOrderOfEachPageFollowsTheReadingOrder) {
  AddTasks(ModeCompress, 3);
  const struct {
    ViewPage page;
    std::vector<std::string> order;
  } pages[] = {
      {ViewWorkspace,
       {"cmd-add-btn", "seg-compress", "cmd-stats-btn", "cmd-settings-btn", "task-list-compress",
        "island-clear-btn", "island-action-btn"}},
      {ViewSettings,
       {"tb-back-btn", "cmd-stats-btn", "cmd-settings-btn", "settings-lang-combo",
        "settings-delete-combo", "settings-concurrency-slider", "settings-effort-slider",
        "settings-website-btn", "settings-check-btn", "settings-about-btn",
        "settings-shortcuts-btn"}},
      {ViewStats, {"tb-back-btn", "cmd-stats-btn", "cmd-settings-btn"}},
  };
  for (const auto& page : pages) {
    app->setView(page.page);
    Settle();
    std::vector<std::string> order = TabOrder();
    // The walk starts wherever the last page left the focus: compare from the first stop.
    auto first = std::find(order.begin(), order.end(), page.order.front());
    // A walk on the settings page that starts at "cmd-stats-btn" ends with "tb-back-btn"; turning
    // the list brings that stop to the front without changing the cyclic order. If the expected
    // first stop was never reached, the list stays as walked and the comparison fails.
    if (first != order.end()) std::rotate(order.begin(), first, order.end());
    EXPECT_EQ(order, page.order) << int(page.page);
  }
}

TEST_F(KeyboardTest, StartsABatchFromTheKeyboard) {
  AddTasks(ModeCompress, 2);
  Settle();
  TabTo("island-action-btn");
  Press(Key::Enter);
  EXPECT_TRUE(app->isProcessing);
  // Lets the batch that Enter started come to its end before the test leaves.
  FinishBatch();
}

TEST_F(KeyboardTest, EffortSliderStepsPagesAndEnds) {
  app->settings.Effort = 7;
  // Ctrl and comma open the settings page, so the page is reached without a pointer too.
  Press(Key::Comma, Ctrl);
  Settle();
  TabTo("settings-effort-slider");
  struct {
    Key key;
    int want;
  } steps[] = {{Key::Right, 8}, {Key::Left, 7}, {Key::Home, 1}, {Key::PageUp, 3}, {Key::End, 9}};
  for (const auto& s : steps) {
    Press(s.key);
    EXPECT_EQ(app->settings.Effort, s.want) << int(s.key);
  }
}

TEST_F(KeyboardTest, ChoosesALanguageAndADeleteBehaviourWithTheDialog) {
  app->settings.Language = "en-US";
  app->settings.DeleteBehavior = Keep;
  Press(Key::Comma, Ctrl);
  Settle();
  TabTo("settings-lang-combo");
  Press(Key::Enter);
  Frame();  // the popup is measured, then shown with the focus on the current choice
  EXPECT_EQ(Focused(), "settings-lang-combo-item-1");
  // English is item 1 and has the focus, so one step up reaches Chinese.
  Press(Key::Up);
  Press(Key::Enter);
  EXPECT_EQ(app->settings.Language, "zh-CN");
  EXPECT_EQ(Focused(), "settings-lang-combo");

  TabTo("settings-delete-combo");
  // The first round declines the dialog and the second accepts it. Both walk down twice from Keep,
  // which works only because Escape leaves the setting unchanged.
  for (Key answer : {Key::Escape, Key::Enter}) {
    Press(Key::Space);
    Frame();
    Press(Key::Down);
    Press(Key::Down);
    Press(Key::Enter);
    ASSERT_TRUE(app->showDeleteConfirmModal);
    EXPECT_EQ(Focused(), "delete-confirm-dialog-cancel");  // the harmless answer first
    // Goes back from Cancel to the button that confirms, so that Enter accepts; Escape needs no
    // move.
    if (answer == Key::Enter) Press(Key::Tab, Shift);
    Press(answer);
    Frame();  // a dialog closed by its own button gives the focus back in the next frame
    EXPECT_FALSE(app->showDeleteConfirmModal);
    EXPECT_EQ(Focused(), "settings-delete-combo");
  }
  EXPECT_EQ(app->settings.DeleteBehavior, DeleteImmediately);
}

TEST_F(KeyboardTest, RowMenuOpensWithTheMenuKeyAndEscapeGivesTheFocusBack) {
  AddTasks(ModeCompress, 3);
  Settle();
  TabTo("task-list-compress");
  // The first Down puts the cursor on the first row, the row whose menu is opened below.
  Press(Key::Down);
  const std::string first = app->currentTasks()[0]->ID();
  const struct {
    Key key;
    unsigned mods;
  } menuKeys[] = {{Key::Menu, NoMods}, {Key::F10, Shift}};
  // The second round relies on the first having closed the menu and given the focus back to the
  // list, as no Tab is pressed in between.
  for (auto [key, mods] : menuKeys) {
    Press(key, mods);
    Frame();
    EXPECT_EQ(app->contextMenuTaskID, first);
    EXPECT_EQ(Focused(), "task-list-compress/" + first + "-menu-item-0");
    Press(Key::Escape);
    EXPECT_TRUE(app->contextMenuTaskID.empty());
    EXPECT_EQ(Focused(), "task-list-compress");
  }
}

// Why a row failed is not only a pointer's tooltip: a screen reader hears it with the row, and
// the row's menu, opened from the keyboard, shows it first.
TEST_F(KeyboardTest, AFailedRowsReasonIsReadAndShownWithoutAPointer) {
  AddTasks(ModeCompress, 2);
  TaskItem& failed = *app->currentTasks()[1];
  failed.Status = StatusFailed;
  failed.Failure = FailureReason::NotAnImage;
  host.Assist();
  Settle();
  // Built with the function and translation the app provides, so the test checks where the
  // sentence appears, not its wording.
  const std::string reason =
      FailureSentence(FailureReason::NotAnImage, failed.DirectoryPath, ModeCompress, *app->tr);
  const ui::SemanticNode* row = host.Find(ui::Role::ListItem, failed.FileName + ", Failed");
  ASSERT_NE(row, nullptr);
  EXPECT_NE(row->description.find(reason), std::string::npos) << row->description;
  TabTo("task-list-compress");
  // Two steps: the first lands on row 0, the second on the failed row 1.
  Press(Key::Down);
  Press(Key::Down);
  Press(Key::Menu);
  Frame();
  ASSERT_EQ(app->contextMenuTaskID, failed.ID());
  EXPECT_EQ(host.TextOf("row-menu-reason"), reason);
  // The reason is text and no stop for the focus, so the first item still gets it.
  EXPECT_EQ(Focused(), "task-list-compress/" + failed.ID() + "-menu-item-0");
}

TEST_F(KeyboardTest, LongListJumpsWithHomeEndAndPages) {
  AddTasks(ModeCompress, 3000);
  Settle();
  TabTo("task-list-compress");
  const TaskList& tasks = app->currentTasks();
  struct {
    Key key;
    unsigned mods;
    // A cursor of -1 and a selection of 0 mean that the value is not checked in that step: how far
    // a page goes depends on the height of the list.
    int cursor;
    size_t selected;
  } steps[] = {{Key::End, NoMods, 2999, 1},    {Key::Home, NoMods, 0, 1},
               {Key::PageDown, NoMods, -1, 1}, {Key::End, Shift, 2999, 0},
               {Key::Home, Ctrl, 0, 0},        {Key::Space, Ctrl, 0, 0}};
  // The row PageDown lands on, from which Shift+End then extends the selection.
  size_t rangeFrom = 0;
  for (const auto& s : steps) {
    Press(s.key, s.mods);
    Frame();
    const std::string& cursor = app->activeListState().cursor;
    if (s.cursor >= 0) {
      EXPECT_EQ(cursor, tasks[s.cursor]->ID()) << int(s.key);
    }
    if (s.key == Key::PageDown) {
      EXPECT_NE(cursor, tasks[0]->ID());
      for (size_t i = 0; i < tasks.size(); ++i)
        if (tasks[i]->ID() == cursor) rangeFrom = i;
    }
    if (s.selected) {
      EXPECT_EQ(app->activeSelection().size(), s.selected) << int(s.key);
    }
    // After each jump the cursor's row must lie wholly inside the list, so the list has to scroll
    // along with the cursor.
    ui::Rect row = host.RectOf("task-list-compress/" + cursor);
    ui::Rect list = host.RectOf("task-list-compress");
    EXPECT_GE(row.y, list.y) << int(s.key);
    EXPECT_LE(row.y + row.h, list.y + list.h) << int(s.key);
  }
  // If PageDown landed on row 10, Shift+End would select rows 10 to 2999, which is 2990, and
  // Ctrl+Space would make it 2991. Ctrl+Home must leave the selection alone for this to hold.
  EXPECT_EQ(app->activeSelection().size(), 3000 - rangeFrom + 1);  // Ctrl+Space added row 0
}

TEST_F(KeyboardTest, RingInTheAccentOnlyAfterKeyboardUse) {
  Settle();
  // The click gives the button the focus too, so the missing ring below is due to the pointer and
  // not to a missing focus.
  ClickOn("cmd-stats-btn");
  Settle();
  EXPECT_EQ(Focused(), "cmd-stats-btn");
  const ui::Color accent = ui::Theme::For(false).accent;
  ui::Rect r = host.RectOf("cmd-stats-btn");
  // One pixel left of the button at half its height, where the ring passes when it is drawn.
  EXPECT_NE(host.PixelAt(r.x - 1, r.y + r.h / 2), accent);
  // Away and back again, so the same button has the focus, this time from the keyboard.
  Press(Key::Tab, Shift);
  Press(Key::Tab);
  r = host.RectOf("cmd-stats-btn");
  EXPECT_EQ(host.PixelAt(r.x - 1, r.y + r.h / 2), accent);
}

TEST_F(KeyboardTest, FocusNeverLandsOnDisabledControls) {
  AddTasks(ModeCompress, 3);
  app->isProcessing = true;
  Settle();
  std::vector<std::string> order = TabOrder();
  // Without this an empty walk would pass the loop below unchecked.
  EXPECT_FALSE(order.empty());
  for (const std::string& key : order) EXPECT_FALSE(host.DisabledOf(key)) << key;
  // The first stop of an idle workspace, so its absence shows that the running state took it out
  // of the order.
  EXPECT_EQ(std::count(order.begin(), order.end(), "cmd-add-btn"), 0);
  // Set back by hand, as no batch is running that would clear it.
  app->isProcessing = false;
}

}  // namespace
}  // namespace tavrin::app::test
