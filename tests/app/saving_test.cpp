// Settings are written off the interface thread, a burst of changes in a few writes; a write that
// fails is told once, and the change stays in effect for the run.

#include <gtest/gtest.h>

#include <filesystem>

#include "app/preferences.h"
#include "app_fixture.h"

namespace tavrin::app::test {
namespace {

using Saving = AppTest;

TEST_F(Saving, ManyQuickChangesEndWithTheLastInTheFile) {
  Attach();
  for (int step = 0; step < 200; ++step) {
    app->settings.Effort = 1 + step % 9;
    app->PersistSettings();
  }
  app->settings.Effort = 4;
  app->PersistSettings();
  app->FlushSettings();
  EXPECT_EQ(LoadSettings(0).Effort, 4);
  ASSERT_TRUE(desktop.PumpUntil([] { return true; }));
  EXPECT_EQ(app->toastMsg, "");
}

TEST_F(Saving, AFolderThatTakesNoSaveIsToldOnceAndTheChangesStay) {
  Attach();
  // A file where the configuration folder belongs: no write succeeds, whoever runs the test.
  std::filesystem::remove_all(SettingsDir());
  tavrin::test::writeFile(SettingsDir(), "not a folder");
  setDeleteBehavior(*app, MoveToTrash);
  app->FlushSettings();
  ASSERT_TRUE(desktop.PumpUntil([this] { return !app->toastMsg.empty(); }));
  EXPECT_EQ(app->toastKind, ToastKind::Failure);
  EXPECT_EQ(app->toastMsg, app->tr->Tf("Toast_SaveFailedFmt", SettingsDir()));

  app->toastMsg.clear();
  setLanguage(*app, "zh-CN");
  app->settings.Effort = 2;
  app->PersistSettings();
  app->FlushSettings();
  app->FlushStats();
  ASSERT_TRUE(desktop.PumpUntil([] { return true; }));
  EXPECT_EQ(app->toastMsg, "");
  EXPECT_EQ(app->settings.DeleteBehavior, MoveToTrash);
  EXPECT_EQ(app->settings.Language, "zh-CN");
  EXPECT_EQ(app->settings.Effort, 2);
}

}  // namespace
}  // namespace tavrin::app::test
