// Pictures of the frame: one golden per theme, compared with a tolerance, and on request the
// pictures of every state for a person to look at.
//   Regenerate the goldens:  TAVRIN_UPDATE_GOLDEN=1 app_tests --gtest_filter='FramePicture*'
//   Write every state:       TAVRIN_SHOTS=/some/folder app_tests --gtest_filter='FramePicture*'
#include <gtest/gtest.h>

#include <cstdlib>

#include "app/preferences.h"
#include "frame_fixture.h"
#include "golden_image.h"

namespace tavrin::app::test {
namespace {

using namespace std::chrono_literals;

class FramePicture : public FrameTest {
 protected:
  // The theme and language are set before settling, so the frame left behind already shows both.
  void Show(bool dark, const char* language) {
    host.Env().dark = dark;
    setLanguage(*app, language);
    Settle();
  }

  // Does nothing unless TAVRIN_SHOTS is set. A failed save is reported but ends only this helper,
  // so the test goes on to the next state.
  void Shot(const std::string& name) {
    if (const char* dir = std::getenv("TAVRIN_SHOTS")) {
      ASSERT_TRUE(host.SavePng(std::string(dir) + "/frame-" + name + ".png").ok());
    }
  }
};

TEST_F(FramePicture, LightAndDarkFramesMatchTheirGoldens) {
  for (bool dark : {false, true}) {
    Show(dark, "en-US");
    EXPECT_TRUE(MatchesGolden(host, dark ? "frame-dark" : "frame-light"));
  }
}

TEST_F(FramePicture, EveryStateForTheEye) {
  if (!std::getenv("TAVRIN_SHOTS")) GTEST_SKIP() << "set TAVRIN_SHOTS to a folder";
  for (bool dark : {false, true}) {
    for (const char* language : {"en-US", "zh-CN"}) {
      std::string name =
          std::string(dark ? "dark-" : "light-") + (language[0] == 'z' ? "zh" : "en");
      Show(dark, language);
      Shot(name + "-workspace");

      ClickOn("cmd-add-btn");
      // Rests the pointer on the first item, so the picture shows the menu with its hover fill.
      host.MoveTo("cmd-add-btn-item-0");
      Settle();
      Shot(name + "-add-menu");
      host.KeyDown(ui::Key::Escape);
      Settle();

      const std::pair<ToastKind, std::string> toasts[] = {
          {ToastKind::Success, app->tr->Tf("Toast_UpdateUpToDateFmt", "0.0.5")},
          {ToastKind::Info, app->tr->Tf("Toast_UpdateAvailableFmt", "0.1.0")},
          {ToastKind::Failure, app->tr->T("Toast_UpdateCheckFailed")}};
      for (const auto& [kind, text] : toasts) {
        // An hour is far longer than the time Settle() lets pass, so the toast is still up when
        // its picture is taken.
        app->ShowToast(kind, text, 1h);
        Settle();
        Shot(name + "-toast-" + std::to_string(static_cast<int>(kind)));
      }
      // Emptied by hand, or the last toast with its hour to run would appear in the pictures that
      // follow.
      app->toastMsg.clear();

      // Only the flags are set, no batch runs; both are put back below before the next state.
      app->isProcessing = true;
      app->mode = ModeRestore;
      Settle();
      Shot(name + "-batch-running");
      app->isProcessing = false;
      app->mode = ModeCompress;

      app->currentView = ViewSettings;
      setDeleteBehavior(*app, DeleteImmediately);
      Settle();
      Shot(name + "-confirmation");
      // Declines the deletion, so the setting keeps its value and the confirmation can open again
      // in the next round.
      host.KeyDown(ui::Key::Escape);
      Settle();

      ClickOn("cmd-stats-btn");
      // Stops partway through the change of page; Settle() would run it to its end.
      host.Advance(90);
      Frame();
      Shot(name + "-switching-pages");
      // Takes the pointer off the button just clicked, so its hover state is not in the next
      // picture.
      host.Move(400, 400);
      Settle();
      Shot(name + "-stats-page");
      // Both views are set, so the next round starts on the workspace with no other page recorded
      // as the previous one.
      app->currentView = app->prevView = ViewWorkspace;
      Settle();
    }
  }
}

}  // namespace
}  // namespace tavrin::app::test
