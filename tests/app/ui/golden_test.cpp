// Pictures of the frame: one golden per theme, compared with a tolerance, and on request the
// pictures of every state for a person to look at.
//   Regenerate the goldens:  TAVRIN_UPDATE_GOLDEN=1 app_tests --gtest_filter='FramePicture*'
//   Write every state:       TAVRIN_SHOTS=/some/folder app_tests --gtest_filter='FramePicture*'
#include <cairo.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "app/preferences.h"
#include "frame_fixture.h"

namespace tavrin::app::test {
namespace {

using namespace std::chrono_literals;

const std::filesystem::path kGoldenDir = std::filesystem::path(TAVRIN_APP_TESTS_DIR) / "ui/golden";

// Share of pixels that may differ by more than a small step (font hinting, antialiasing).
constexpr double kMaxDifferentShare = 0.005;
constexpr int kChannelStep = 48;

class FramePicture : public FrameTest {
 protected:
  void Show(bool dark, const char* language) {
    host.Env().dark = dark;
    setLanguage(*app, language);
    Settle();
  }

  // Compares the last frame with the golden picture, or writes it when asked to.
  void MatchGolden(const std::string& name) {
    std::filesystem::path golden = kGoldenDir / (name + ".png");
    if (std::getenv("TAVRIN_UPDATE_GOLDEN")) {
      ASSERT_TRUE(host.SavePng(golden.string()).ok());
      return;
    }
    cairo_surface_t* want = cairo_image_surface_create_from_png(golden.c_str());
    ASSERT_EQ(cairo_surface_status(want), CAIRO_STATUS_SUCCESS) << golden;
    int w = cairo_image_surface_get_width(want), h = cairo_image_surface_get_height(want);
    ASSERT_EQ(w, 820);
    ASSERT_EQ(h, 588);
    const unsigned char* data = cairo_image_surface_get_data(want);
    int stride = cairo_image_surface_get_stride(want), different = 0;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        uint32_t px = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
        ui::Color got = host.PixelAt(x + 0.5f, y + 0.5f);
        int dr = std::abs(int((px >> 16) & 255) - got.r),
            dg = std::abs(int((px >> 8) & 255) - got.g), db = std::abs(int(px & 255) - got.b);
        if (std::max({dr, dg, db}) > kChannelStep) ++different;
      }
    }
    cairo_surface_destroy(want);
    EXPECT_LE(different, kMaxDifferentShare * w * h)
        << name << ": " << different << " pixels differ";
  }

  void Shot(const std::string& name) {
    if (const char* dir = std::getenv("TAVRIN_SHOTS")) {
      ASSERT_TRUE(host.SavePng(std::string(dir) + "/frame-" + name + ".png").ok());
    }
  }
};

TEST_F(FramePicture, LightAndDarkFramesMatchTheirGoldens) {
  for (bool dark : {false, true}) {
    Show(dark, "en-US");
    MatchGolden(dark ? "frame-dark" : "frame-light");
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
      host.MoveTo("cmd-add-btn-item-0");
      Settle();
      Shot(name + "-add-menu");
      host.KeyDown(ui::Key::Escape);
      Settle();

      app->ShowToast(app->tr->Tf("Toast_UpdateAvailableFmt", "0.1.0"), 1h);
      Settle();
      Shot(name + "-toast");
      app->toastMsg.clear();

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
      host.KeyDown(ui::Key::Escape);
      Settle();

      ClickOn("cmd-stats-btn");
      host.Advance(90);
      Frame();
      Shot(name + "-switching-pages");
      host.Move(400, 400);
      Settle();
      Shot(name + "-stats-page");
      app->currentView = app->prevView = ViewWorkspace;
      Settle();
    }
  }
}

}  // namespace
}  // namespace tavrin::app::test
