// The window rehearses off screen after its first frame: while idle, or at once when the launch
// named files whose rows would otherwise be drawn first.
#include <gtest/gtest.h>

#include "main_loop.h"
#include "shell/gtk_host.h"
#include "test_display.h"
#include "toolkit/ui.h"

namespace tavrin::shell {
namespace {

using namespace ui;

// A rehearsal builds its view twice: once to measure its texts, once to paint.
constexpr int kBuildsOfARehearsal = 2;

struct Window {
  int rehearsed = 0;
  GtkWidget* window = nullptr;
  std::unique_ptr<GtkHost> host;

  Window() {
    // Failing that, GTK gives up with its own reason.
    if (!openTestDisplay()) gtk_init(nullptr, nullptr);
    window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_default_size(GTK_WINDOW(window), 300, 200);
    host = std::make_unique<GtkHost>(GTK_WINDOW(window),
                                     [](Ui& ui) { Text(ui, "On screen", {.key = "shown"}); });
    host->runtime().Rehearse(
        [this](Ui& ui) {
          ++rehearsed;
          Text(ui, "Off screen", {.key = "rehearsed"});
        },
        {200, 100});
  }
  ~Window() {
    host.reset();
    gtk_widget_destroy(window);
  }
  bool firstFrame() {
    gtk_widget_show_all(window);
    return pumpUntil([&] { return host->FramesDrawn() > 0; });
  }
};

TEST(HostRehearsal, RunsWhileIdleAfterTheFirstFrame) {
  Window w;
  ASSERT_TRUE(w.firstFrame());
  ASSERT_TRUE(pumpUntil([&] { return w.rehearsed == kBuildsOfARehearsal; }));
  EXPECT_FALSE(w.host->runtime().RehearseNext());  // all of it ran
  EXPECT_EQ(w.host->runtime().Find("rehearsed"), nullptr);
}

TEST(HostRehearsal, RunsInFullWithTheFirstFrameWhenAsked) {
  Window w;
  w.host->RehearseWithFirstFrame();
  ASSERT_TRUE(w.firstFrame());
  EXPECT_EQ(w.rehearsed, kBuildsOfARehearsal);  // before anything else ran on the main loop
  EXPECT_FALSE(w.host->runtime().RehearseNext());
  EXPECT_NE(w.host->runtime().Find("shown"), nullptr);
}

}  // namespace
}  // namespace tavrin::shell
