// Language and delete-behaviour switches, the deletion confirmation, the toast and the update
// check.
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/preferences.h"
#include "app/update_check.h"
#include "frame_fixture.h"

namespace tavrin::app::test {
namespace {

using namespace std::chrono_literals;

UpdateInfo release(std::string version) {
  UpdateInfo info;
  info.Version = std::move(version);
  return info;
}

class OverlayTest : public FrameTest {
 protected:
  bool SettingsSaved() { return std::filesystem::exists(SettingsFilePath()); }
  nlohmann::json SavedSettings() {
    std::ifstream in(SettingsFilePath());
    return nlohmann::json::parse(in);
  }
  // Opens the confirmation and lets it finish its entrance.
  void OpenConfirmation() {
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
  setDeleteBehavior(*app, Keep);  // the current value: nothing, not even a save
  EXPECT_FALSE(SettingsSaved());
  setDeleteBehavior(*app, MoveToTrash);
  EXPECT_EQ(SavedSettings()["deleteBehavior"], 1);

  OpenConfirmation();
  EXPECT_TRUE(host.Exists("delete-confirm-dialog-card"));
  EXPECT_EQ(app->settings.DeleteBehavior, MoveToTrash);
  Press(ui::Key::Escape);
  EXPECT_FALSE(app->showDeleteConfirmModal);
  EXPECT_EQ(app->settings.DeleteBehavior, MoveToTrash);
  EXPECT_EQ(SavedSettings()["deleteBehavior"], 1);

  OpenConfirmation();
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
  ASSERT_EQ(host.runtime().Find("delete-confirm-dialog-primary")->style.shadows.size(), 1u);
  EXPECT_EQ(host.runtime().Find("delete-confirm-dialog-primary")->style.shadows[0].y, -1);
  host.MoveTo("delete-confirm-dialog-primary");
  host.Press();
  Frame();
  host.Advance(100);
  Frame();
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
  Frame();
  const ui::Node* card = host.runtime().Find("delete-confirm-dialog-card");
  ASSERT_NE(card, nullptr);
  EXPECT_FLOAT_EQ(card->style.opacity, 0);
  EXPECT_FLOAT_EQ(card->style.scale, 1.04f);
  host.Advance(190);
  Frame();
  card = host.runtime().Find("delete-confirm-dialog-card");
  EXPECT_FLOAT_EQ(card->style.opacity, 1);
  EXPECT_FLOAT_EQ(card->style.scale, 1);
  EXPECT_NEAR(host.RectOf("delete-confirm-dialog-card").w, 420, 0.01);
}

TEST_F(OverlayTest, ToastIsACentredPillBelowTheBars) {
  Frame();
  app->ShowToast("Saved 3 photos, and a message long enough to show it stays on one line", 3s);
  Frame();
  ui::Rect pill = host.RectOf("toast-pill");
  EXPECT_NEAR(pill.x + pill.w / 2, 410, 0.5);
  EXPECT_EQ(host.RectOf("toast").y, 92);
  EXPECT_EQ(host.TextOf("toast-text"), app->toastMsg);
  EXPECT_LT(host.RectOf("toast-text").h, 24);
  EXPECT_TRUE(host.runtime().Find("toast")->style.passThrough);
}

TEST_F(OverlayTest, UpdateCheckToastsItsOutcomeAndRunsOnceAtATime) {
  std::atomic<int> calls{0};
  auto answer = [&](Result<UpdateInfo> result) {
    return [&calls, result](std::stop_token) {
      ++calls;
      return result;
    };
  };
  checkUpdatesAsync(*app, answer(release("9.1.0")));
  checkUpdatesAsync(*app, answer(release("9.2.0")));  // one runs already
  ASSERT_TRUE(desktop.PumpUntil([&] { return !app->checkingUpdates; }));
  EXPECT_EQ(calls, 1);
  ASSERT_TRUE(app->availableUpdate);
  EXPECT_EQ(app->availableUpdate->Version, "9.1.0");
  EXPECT_EQ(app->toastMsg, app->tr->Tf("Toast_UpdateAvailableFmt", "9.1.0"));

  checkUpdatesAsync(*app, answer(Fail("offline")));
  ASSERT_TRUE(desktop.PumpUntil([&] { return !app->checkingUpdates; }));
  EXPECT_EQ(app->toastMsg, T("Toast_UpdateCheckFailed"));
  ASSERT_TRUE(app->availableUpdate);  // an earlier find is kept

  checkUpdatesAsync(*app, answer(release("0.0.5")));
  ASSERT_TRUE(desktop.PumpUntil([&] { return !app->checkingUpdates; }));
  EXPECT_FALSE(app->availableUpdate);
  EXPECT_EQ(app->toastMsg, app->tr->Tf("Toast_UpdateUpToDateFmt", "0.0.5"));
}

}  // namespace
}  // namespace tavrin::app::test
