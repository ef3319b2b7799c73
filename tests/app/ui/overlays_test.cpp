// Language and delete-behaviour switches, the deletion confirmation, the toast and the update
// check.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/preferences.h"
#include "app/ui/icons.h"
#include "app/ui/theme.h"
#include "app/update_check.h"
#include "frame_fixture.h"

namespace tavrin::app::test {
namespace {

using namespace std::chrono_literals;

// An answer with only the version set, for the checks that look at nothing else.
UpdateInfo release(std::string version) {
  UpdateInfo info;
  info.Version = std::move(version);
  return info;
}

// Reads the settings back from disk, so the tests see what was saved and not just what the app
// holds in memory.
class OverlayTest : public FrameTest {
 protected:
  bool SettingsSaved() { return std::filesystem::exists(SettingsFilePath()); }
  nlohmann::json SavedSettings() {
    std::ifstream in(SettingsFilePath());
    // Throws when the file is missing or is not valid JSON, so a test calls this only once a
    // change has been saved.
    return nlohmann::json::parse(in);
  }
  // Opens the confirmation and lets it finish its entrance.
  void OpenConfirmation() {
    // Needs a current setting other than DeleteImmediately, as choosing the value already set does
    // nothing and no dialog would open.
    setDeleteBehavior(*app, DeleteImmediately);
    Frame();
    Settle();
  }
};

TEST_F(OverlayTest, LanguageSwitchRetitlesAtOnceAndRelabelsNextFrame) {
  Frame();
  EXPECT_EQ(host.LabelOf("cmd-add-btn"), "Add");
  size_t titles = desktop.titles.size();
  setLanguage(*app, "zh-CN");
  // No frame has run since the switch, so the new title must come from the call itself; the labels
  // follow only with the next Frame().
  ASSERT_EQ(desktop.titles.size(), titles + 1);
  EXPECT_EQ(desktop.titles.back(), T("App_WindowTitle"));
  EXPECT_EQ(SavedSettings()["language"], "zh-CN");
  Frame();
  EXPECT_EQ(host.LabelOf("cmd-add-btn"), "添加");
  EXPECT_EQ(host.LabelOf("cmd-settings-btn"), "设置 (Ctrl+,)");
  setLanguage(*app, "zh-CN");  // the same code: nothing
  EXPECT_EQ(desktop.titles.size(), titles + 1);
}

TEST_F(OverlayTest, PermanentDeletionWaitsForConfirmation) {
  // Also relies on a fresh start: Keep is the value in force and no settings file exists yet.
  setDeleteBehavior(*app, Keep);  // the current value: nothing, not even a save
  EXPECT_FALSE(SettingsSaved());
  // Takes effect and is saved without a question; only permanent deletion opens the dialog.
  setDeleteBehavior(*app, MoveToTrash);
  EXPECT_EQ(SavedSettings()["deleteBehavior"], 1);

  OpenConfirmation();
  EXPECT_TRUE(host.Exists("delete-confirm-dialog-card"));
  // The dialog is up, but the setting still holds the old value. It changes only on the primary
  // button, so Escape and Cancel have nothing to undo.
  EXPECT_EQ(app->settings.DeleteBehavior, MoveToTrash);
  Press(ui::Key::Escape);
  EXPECT_FALSE(app->showDeleteConfirmModal);
  EXPECT_EQ(app->settings.DeleteBehavior, MoveToTrash);
  EXPECT_EQ(SavedSettings()["deleteBehavior"], 1);

  OpenConfirmation();
  // As the desktop orders them: Cancel first and focused, the danger on the right.
  EXPECT_LT(host.RectOf("delete-confirm-dialog-cancel").x,
            host.RectOf("delete-confirm-dialog-primary").x);
  EXPECT_EQ(host.runtime().FocusedKey(), "delete-confirm-dialog-cancel");
  ClickOn("delete-confirm-dialog-cancel");
  EXPECT_FALSE(app->showDeleteConfirmModal);
  EXPECT_EQ(app->settings.DeleteBehavior, MoveToTrash);

  OpenConfirmation();
  ClickOn("delete-confirm-dialog-primary");
  EXPECT_FALSE(app->showDeleteConfirmModal);  // closed in the same frame
  EXPECT_EQ(app->settings.DeleteBehavior, DeleteImmediately);
  EXPECT_EQ(SavedSettings()["deleteBehavior"], 2);
}

TEST_F(OverlayTest, HeldDangerButtonDarkensLosesItsBevelAndShrinks) {
  OpenConfirmation();
  const SurfacePalette p = PaletteFor(false, false, true);
  EXPECT_EQ(host.FillOf("delete-confirm-dialog-primary"), p.DialogDangerBg);
  // Asserted because the next line reads the first shadow, the bevel that must be gone while the
  // button is held.
  ASSERT_EQ(host.runtime().Find("delete-confirm-dialog-primary")->style.shadows.size(), 1u);
  EXPECT_EQ(host.runtime().Find("delete-confirm-dialog-primary")->style.shadows[0].y, -1);
  host.MoveTo("delete-confirm-dialog-primary");
  host.Press();
  // The press is seen in this frame, which starts the shrinking; the time that passes next then
  // brings it to its end.
  Frame();
  host.Advance(100);
  Frame();
  // Looked up after the last frame, so the fill, the shadows and the scale all belong to the held
  // state.
  const ui::Node* button = host.runtime().Find("delete-confirm-dialog-primary");
  EXPECT_EQ(button->style.fill, p.DialogDangerPressed);
  EXPECT_TRUE(button->style.shadows.empty());
  EXPECT_FLOAT_EQ(button->style.scale, 0.985f);
  host.Release();
  Frame();
}

TEST_F(OverlayTest, DialogCardEntersFromLargerAndTransparent) {
  Frame();
  setDeleteBehavior(*app, DeleteImmediately);
  // The first frame with the card shows the very start of its entrance: fully transparent and 4%
  // too large.
  Frame();
  const ui::Node* card = host.runtime().Find("delete-confirm-dialog-card");
  ASSERT_NE(card, nullptr);
  EXPECT_FLOAT_EQ(card->style.opacity, 0);
  EXPECT_FLOAT_EQ(card->style.scale, 1.04f);
  host.Advance(190);
  Frame();
  // Found again after the new frame instead of reading through the earlier pointer.
  card = host.runtime().Find("delete-confirm-dialog-card");
  EXPECT_FLOAT_EQ(card->style.opacity, 1);
  EXPECT_FLOAT_EQ(card->style.scale, 1);
  // Measured once the scale is back at 1; at the start of the entrance 420 would appear as 436.8
  // if the rectangle included the scale.
  EXPECT_NEAR(host.RectOf("delete-confirm-dialog-card").w, 420, 0.01);
}

// The toast lives in the command bar's free middle: it covers neither the bar's controls nor the
// table header or a page's subtitle, and a text too long for the room is cut on one line.
TEST_F(OverlayTest, ToastSitsInTheCommandBarClearOfControlsAndContent) {
  AddTasks(ModeCompress, 3);
  // Without a space, so there is no place to wrap between words; only cutting keeps it on one
  // line.
  const std::string longText(400, 'x');
  const struct {
    const char* name;
    ViewPage page;
    std::string text;
  } cases[] = {
      {"short on the workspace", ViewWorkspace, "2 added"},
      {"long on the workspace", ViewWorkspace, longText},
      {"on the settings page", ViewSettings, "Update check failed. Visit website to check."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    app->currentView = c.page;
    // Each toast replaces the one before, and an hour outlasts the time that Settle() lets pass.
    app->ShowToast(ToastKind::Info, c.text, 1h);
    Settle();
    const ui::Rect pill = host.RectOf("toast-pill"), bar = host.RectOf("command-bar");
    EXPECT_GE(pill.y, bar.y);
    EXPECT_LE(pill.y + pill.h, bar.y + bar.h);
    EXPECT_FALSE(ui::Overlaps(pill, host.RectOf("content")));
    for (const char* control : {"cmd-add-btn", "mode-switcher", "cmd-stats-btn"}) {
      // Only on the workspace, as the add button and the mode switcher are not among the controls
      // of the settings page.
      if (c.page == ViewWorkspace) {
        EXPECT_FALSE(ui::Overlaps(pill, host.RectOf(control))) << control;
      }
    }
    // A height under 24 leaves room for a single line, so text that had wrapped would fail here.
    EXPECT_LT(host.RectOf("toast-text").h, 24);
    const ui::Rect slot = host.RectOf("toast");
    // The pill sits in the middle of its slot whatever its text; half a pixel is allowed for
    // rounding.
    EXPECT_NEAR(pill.x + pill.w / 2, slot.x + slot.w / 2, 0.5);
  }
  EXPECT_TRUE(host.runtime().Find("toast")->style.passThroughSelf)
      << "only the pill takes the pointer";
  // The toast of the last case is still up, and a screen reader gets its full text.
  EXPECT_EQ(host.LabelOf("toast-pill"), "Update check failed. Visit website to check.");
}

TEST_F(OverlayTest, EachToastKindHasItsIconAndColour) {
  const SurfacePalette light = PaletteFor(false, false, true);
  const struct {
    ToastKind kind;
    const ui::SvgIcon& icon;
    ui::Color color;
  } cases[] = {
      {ToastKind::Success, Icons().iconCheck, light.Success},
      {ToastKind::Info, Icons().iconInfo, light.Accent},
      {ToastKind::Failure, Icons().iconAlert, light.Danger},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // A toast of the next kind takes the place of the current one, so the icon and the colour must
    // both change within one frame.
    app->ShowToast(c.kind, "message", 1h);
    Frame();
    const ui::Node* icon = host.runtime().Find("toast-icon");
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->icon, c.icon);
    EXPECT_EQ(icon->style.color, c.color);
  }
}

TEST_F(OverlayTest, UpdateCheckToastsItsOutcomeAndRunsOnceAtATime) {
  // Atomic, as the check may call the answer away from the test's thread.
  std::atomic<int> calls{0};
  auto answer = [&](Result<UpdateInfo> result) {
    // The result is copied into the function, which is called after `answer` has returned. The
    // counter is held by reference, so the test waits for each check to end before it goes on.
    return [&calls, result](std::stop_token) {
      ++calls;
      return result;
    };
  };
  checkUpdatesAsync(*app, answer(release("9.1.0")));
  // Refused while the first check is pending, so its answer is never called: the count stays at 1
  // and the version found is 9.1.0, not 9.2.0.
  checkUpdatesAsync(*app, answer(release("9.2.0")));  // one runs already
  // The outcome reaches the app through the desktop's event loop, so the test has to pump it until
  // the flag drops.
  ASSERT_TRUE(desktop.PumpUntil([&] { return !app->checkingUpdates; }));
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(app->availableUpdate);
  EXPECT_EQ(app->availableUpdate->Version, "9.1.0");
  EXPECT_EQ(app->toastMsg, app->tr->Tf("Toast_UpdateAvailableFmt", "9.1.0"));
  EXPECT_EQ(app->toastKind, ToastKind::Info);

  checkUpdatesAsync(*app, answer(Fail("offline")));
  ASSERT_TRUE(desktop.PumpUntil([&] { return !app->checkingUpdates; }));
  EXPECT_EQ(app->toastMsg, T("Toast_UpdateCheckFailed"));
  EXPECT_EQ(app->toastKind, ToastKind::Failure);
  ASSERT_TRUE(app->availableUpdate);  // an earlier find is kept

  // A check that succeeds but finds nothing newer clears the earlier find, whereas the failed one
  // above left it in place.
  checkUpdatesAsync(*app, answer(release("0.0.5")));
  ASSERT_TRUE(desktop.PumpUntil([&] { return !app->checkingUpdates; }));
  EXPECT_FALSE(app->availableUpdate);
  EXPECT_EQ(app->toastMsg, app->tr->Tf("Toast_UpdateUpToDateFmt", "0.0.5"));
  EXPECT_EQ(app->toastKind, ToastKind::Success);
}

}  // namespace
}  // namespace tavrin::app::test
