// Keyboard shortcuts and dropped files of the window.
#include <gtest/gtest.h>

#include "frame_fixture.h"
#include "model/settings.h"

namespace tavrin::app::test {
namespace {

using ui::Alt;
using ui::Ctrl;
using ui::Key;
using ui::NoMods;
using ui::Shift;

using ShortcutTest = FrameTest;

// Sends keys, drops and button activations to the window on the test host, then checks the
// controller's state and what the fake desktop recorded, such as opened pickers and quits. Views,
// modes and dialog flags are often set directly, to reach a state without the keys that normally
// lead there. A frame is drawn before the first key so that there is a window to receive it.
// Adding files and running a batch go on beyond the key or drop that starts them, so the tests
// finish that work before they read its result.
TEST_F(ShortcutTest, PageChordsMatchTheirExactModifiersOnTheirPages) {
  struct {
    ViewPage from;
    Key key;
    unsigned mods;
    ViewPage want;
  } cases[] = {
      {ViewWorkspace, Key::I, Ctrl, ViewStats},
      {ViewStats, Key::I, Ctrl, ViewWorkspace},
      {ViewSettings, Key::I, Ctrl, ViewStats},
      {ViewStats, Key::Comma, Ctrl, ViewSettings},
      {ViewSettings, Key::Comma, Ctrl, ViewWorkspace},
      {ViewWorkspace, Key::Escape, NoMods, ViewWorkspace},
      {ViewSettings, Key::Escape, NoMods, ViewWorkspace},
      {ViewStats, Key::Left, Alt, ViewWorkspace},
      {ViewSettings, Key::Back, NoMods, ViewWorkspace},
      {ViewStats, Key::Left, NoMods, ViewStats},
      {ViewStats, Key::Escape, Shift, ViewStats},
      {ViewWorkspace, Key::I, Ctrl | Shift, ViewWorkspace},
      {ViewWorkspace, Key::Comma, Ctrl | Alt, ViewWorkspace},
  };
  Frame();
  for (const auto& c : cases) {
    // Sets the start by hand, so that a case does not depend on where the one before it ended.
    app->currentView = app->prevView = c.from;
    Press(c.key, c.mods);
    EXPECT_EQ(app->currentView, c.want)
        << int(c.from) << " key " << int(c.key) << " mods " << c.mods;
    if (c.want != c.from) {
      EXPECT_EQ(app->prevView, c.from);
    }
  }
}

TEST_F(ShortcutTest, PickersOpenOnlyFromTheWorkspace) {
  Frame();
  Press(Key::O, Ctrl | Shift);
  // Asserted because the next line reads the last entry, which needs a list that is not empty.
  ASSERT_EQ(desktop.dialogs.size(), 1u);
  EXPECT_TRUE(desktop.dialogs.back().options.folder);
  Press(Key::O, Ctrl);
  ASSERT_EQ(desktop.dialogs.size(), 2u);
  EXPECT_FALSE(desktop.dialogs.back().options.folder);
  app->currentView = ViewSettings;
  Press(Key::O, Ctrl);
  // Still the two pickers from before: the chord was ignored on the settings page.
  EXPECT_EQ(desktop.dialogs.size(), 2u);
}

TEST_F(ShortcutTest, SelectAllThenDeleteEmptiesOnlyTheCurrentList) {
  AddTasks(ModeCompress, 3);
  AddTasks(ModeRestore, 2);
  Frame();
  Press(Key::A, Ctrl);
  EXPECT_EQ(app->compressSelection.size(), 3u);
  // The three rows stay selected here, so the Delete that follows is refused because of the page
  // and not for want of a selection.
  app->currentView = ViewStats;
  Press(Key::Delete);
  EXPECT_EQ(app->compressTasks.size(), 3u);  // not on the statistics page
  app->currentView = ViewWorkspace;
  Press(Key::Delete);
  EXPECT_TRUE(app->compressTasks.empty());
  EXPECT_EQ(app->restoreTasks.size(), 2u);

  // The chords follow the current mode, so the same select-all now takes the restore list;
  // Backspace removes just as Delete does.
  app->mode = ModeRestore;
  Press(Key::A, Ctrl);
  Press(Key::Backspace);
  EXPECT_TRUE(app->restoreTasks.empty());
}

TEST_F(ShortcutTest, BatchChordsStartStopAndGuardTheList) {
  Frame();
  Press(Key::Enter, Ctrl);
  EXPECT_FALSE(app->isProcessing);  // nothing pending
  AddTasks(ModeCompress, 2);
  Press(Key::Enter, Ctrl);
  // The guards below mean something only while a batch runs, so the test stops here if none
  // started.
  ASSERT_TRUE(app->isProcessing);
  Press(Key::A, Ctrl);  // select-all works during a batch; removing does not
  EXPECT_EQ(app->compressSelection.size(), 2u);
  // Both rows are selected and Ctrl+K needs no selection, so either key would empty the list if
  // the batch did not protect it.
  Press(Key::Delete);
  Press(Key::K, Ctrl);
  EXPECT_EQ(app->compressTasks.size(), 2u);
  Press(Key::Period, Ctrl);
  FinishBatch();
  EXPECT_FALSE(app->isProcessing);
  // The same chord that was refused during the batch now clears the list.
  Press(Key::K, Ctrl);
  EXPECT_TRUE(app->compressTasks.empty());
  Press(Key::Z, Ctrl);
  EXPECT_EQ(app->compressTasks.size(), 2u) << "Ctrl+Z undoes the clearing";
}

// The removal's toast carries Undo, for the pointer and for a screen reader, and stays while
// the pointer rests on it.
TEST_F(ShortcutTest, TheRemovalToastUndoesAndStaysWhilePointedAt) {
  AddForMode(ModeCompress, Jpegs("undo", 3));
  // The Undo button is found by role and name, which needs the accessibility tree.
  host.Assist();
  Frame();
  Press(Key::K, Ctrl);
  ASSERT_TRUE(app->compressTasks.empty());
  const ui::SemanticNode* undo = host.Find(ui::Role::PushButton, "Undo");
  ASSERT_NE(undo, nullptr);
  host.Activate(*undo);
  Frame();
  EXPECT_EQ(app->compressTasks.size(), 3u);
  // Undoing also takes the toast away, since there is nothing left to undo.
  EXPECT_TRUE(app->toastMsg.empty());

  Press(Key::K, Ctrl);
  host.MoveTo("toast-pill");
  Frame();
  Frame();
  EXPECT_TRUE(app->toastHovered);
  // Any element away from the toast would do; the flag must drop once the pointer has left.
  host.MoveTo("cmd-add-btn");
  Frame();
  Frame();
  EXPECT_FALSE(app->toastHovered);
}

// Closing during a batch asks; Cancel keeps the batch running, the other answer stops it and
// quits. With no batch the window closes at once.
TEST_F(ShortcutTest, ClosingDuringABatchAsksFirst) {
  host.Assist();
  Frame();
  Press(Key::Q, Ctrl);
  EXPECT_EQ(desktop.quits, 1) << "no batch: nothing to ask";
  // A batch that runs until stopped, so that it is surely running when asked.
  int stops = 0;
  app->isProcessing = true;
  // Counts the requests to stop in place of a real batch. It refers to a local variable, so it is
  // cleared before the test returns.
  app->cancelBatch = [&] { ++stops; };
  // Cancel has to come first: after the other answer the window may close, and the check inside
  // the loop expects that it may not.
  for (const char* answer : {"Cancel", "Stop and Quit"}) {
    SCOPED_TRACE(answer);
    Press(Key::Q, Ctrl);
    Settle();  // the dialog has faded in
    EXPECT_TRUE(app->showQuitConfirmModal);
    EXPECT_FALSE(app->MayClose()) << "the window's own close button asks the same";
    const ui::SemanticNode* button = host.Find(ui::Role::PushButton, answer);
    ASSERT_NE(button, nullptr);
    host.Activate(*button);
    Settle();  // and faded out
    EXPECT_FALSE(app->showQuitConfirmModal);
    // The first letter tells the answers apart: no stop after Cancel, one after the other.
    EXPECT_EQ(stops, answer[0] == 'C' ? 0 : 1);
  }
  // One quit from before the batch and one from the confirmed answer; Cancel added none.
  EXPECT_EQ(desktop.quits, 2);
  EXPECT_TRUE(app->MayClose()) << "asked once: the close goes through";
  app->isProcessing = false;
  app->cancelBatch = nullptr;
}

TEST_F(ShortcutTest, NothingActsWhileTheConfirmationIsOpen) {
  app->currentView = ViewSettings;
  app->showDeleteConfirmModal = true;
  Frame();
  Press(Key::I, Ctrl);
  // Even quitting is held back while the question is open, so the count below stays at 0.
  Press(Key::Q, Ctrl);
  EXPECT_EQ(app->currentView, ViewSettings);
  EXPECT_EQ(desktop.quits, 0);
  // Each Escape undoes one layer: the first closes the dialog and the second leaves the settings
  // page.
  Press(Key::Escape);  // closes the dialog only
  EXPECT_FALSE(app->showDeleteConfirmModal);
  EXPECT_EQ(app->currentView, ViewSettings);
  Press(Key::Escape);
  EXPECT_EQ(app->currentView, ViewWorkspace);
}

// F1 and Ctrl+? show the shortcuts, whose Close has the focus; Escape or Close ends them. The
// About window opens from the settings page by the keyboard, and copies its debug info.
TEST_F(ShortcutTest, HelpAndAboutOpenFromTheKeyboard) {
  Frame();
  // Ctrl+? is pressed as slash with Ctrl and Shift.
  const std::pair<Key, unsigned> chords[] = {{Key::F1, NoMods}, {Key::Slash, Ctrl | Shift}};
  for (const auto& [key, mods] : chords) {
    Press(key, mods);
    Settle();
    ASSERT_TRUE(app->showShortcuts) << int(key);
    EXPECT_EQ(host.runtime().FocusedKey(), "shortcuts-dialog-close");
    Press(Key::I, Ctrl);
    EXPECT_EQ(app->currentView, ViewWorkspace) << "nothing else acts while it is open";
    // The two rounds cover both ways out: Escape after F1, and Enter on the focused Close button
    // after the other chord.
    Press(key == Key::F1 ? Key::Escape : Key::Enter);
    EXPECT_FALSE(app->showShortcuts);
    Settle();
  }
  Press(Key::Comma, Ctrl);
  ASSERT_EQ(app->currentView, ViewSettings);
  Settle();
  // Tabs until the button has the focus, so the number of controls before it does not matter. The
  // limit of 30 ends the loop if it is never reached, and the assertion after it reports that.
  for (int i = 0; i < 30 && host.runtime().FocusedKey() != "settings-about-btn"; ++i)
    Press(Key::Tab);
  ASSERT_EQ(host.runtime().FocusedKey(), "settings-about-btn");
  Press(Key::Enter);
  Settle();
  ASSERT_TRUE(app->showAbout);
  EXPECT_EQ(host.runtime().FocusedKey(), "about-dialog-close");
  EXPECT_EQ(host.TextOf("about-settings"), app->tr->Tf("About_SettingsFmt", SettingsDir()));
  // Close has the focus at first, so one step back reaches the copy button.
  Press(Key::Tab, Shift);
  EXPECT_EQ(host.runtime().FocusedKey(), "about-dialog-copy");
  Press(Key::Enter);
  EXPECT_NE(host.Clipboard().find("Tavrin 0.0.5\nlibjxl 0."), std::string::npos)
      << host.Clipboard();
  EXPECT_NE(host.Clipboard().find("Settings: " + SettingsFilePath()), std::string::npos);
  EXPECT_EQ(app->toastMsg, T("Toast_Copied"));
  Press(Key::Escape);
  Settle();
  EXPECT_FALSE(app->showAbout);
  EXPECT_EQ(host.runtime().FocusedKey(), "settings-about-btn") << "back where it was";
}

TEST_F(ShortcutTest, CtrlQQuits) {
  Frame();
  Press(Key::Q, Ctrl);
  EXPECT_EQ(desktop.quits, 1);
}

TEST_F(ShortcutTest, DroppedFilesJoinTheListWithAModeSuggestion) {
  Frame();
  // The list is empty and in compress mode, so JXL files switch the window to restore.
  host.Drop(JxlNames("drop", 2));
  Frame();
  FinishAdding();
  EXPECT_EQ(app->mode, ModeRestore);
  EXPECT_EQ(app->restoreTasks.size(), 2u);
  host.Drop(Jpegs("more", 1));  // a filled list keeps its mode
  Frame();
  FinishAdding();
  EXPECT_EQ(app->mode, ModeRestore);
  // The JPEG must not slip into the hidden compress list either.
  EXPECT_TRUE(app->compressTasks.empty());
}

// Each drop is added once, and its toast counts what that drop added.
TEST_F(ShortcutTest, EachDropIsAddedOnceAndItsToastCountsIt) {
  const std::vector<std::string> folder = Jpegs("dropped", 2);
  const struct {
    std::vector<std::string> dropped;
    const char* toast;
    size_t rows;
  } cases[] = {
      {{photos / "dropped"}, "2 added", 2},
      {{photos / "dropped"}, "0 added, 2 skipped (already in the list)", 2},
      {{folder[0], photos / "more"}, "1 added, 1 skipped (already in the list)", 3},
  };
  // The second folder has to exist before the third drop, which names it by its path.
  Jpegs("more", 1);
  Frame();
  // The drops build on one list, so `rows` is a running total. The third brings a photo that is
  // already listed and a folder with one new one: 1 added, 1 skipped, 2 + 1 = 3 rows.
  for (const auto& c : cases) {
    host.Drop(c.dropped);
    Frame();
    FinishAdding();
    Frame();
    EXPECT_EQ(app->toastMsg, c.toast);
    EXPECT_EQ(app->compressTasks.size(), c.rows) << c.toast;
  }
}

}  // namespace
}  // namespace tavrin::app::test
