// The main window on a screen without a compositor (Xvfb has none): no band of GTK's border
// around the content, and resize edges of the window's own instead.
#include <gtest/gtest.h>

#include "main_loop.h"
#include "shell/main_window.h"

namespace tavrin::shell {
namespace {

TEST(WindowBorder, WithoutACompositorTheWindowIsItsContentAndResizesFromItsEdges) {
  ASSERT_TRUE(InitDisplay());
  ASSERT_FALSE(gdk_screen_is_composited(gdk_screen_get_default()));
  MainWindowOptions options;
  options.title = "Border";
  options.width = 400, options.height = 300, options.minWidth = 200, options.minHeight = 150;
  options.captionHeight = 36;
  MainWindow win(options, [](ui::Ui&) {});
  win.Show();
  GtkWidget* content = win.Host().widget();
  ASSERT_TRUE(pumpUntil(
      [&] { return gtk_widget_get_mapped(content) && win.Host().runtime().Find("resize-se"); }));
  GdkWindow* outer = gtk_widget_get_window(GTK_WIDGET(win.Window()));
  // One line of border on each side at most, not GTK's four-pixel band and its frame.
  EXPECT_LE(gdk_window_get_width(outer) - gtk_widget_get_allocated_width(content), 2);
  EXPECT_LE(gdk_window_get_height(outer) - gtk_widget_get_allocated_height(content), 2);

  const ui::Runtime& rt = win.Host().runtime();
  for (const char* key : {"resize-n", "resize-ne", "resize-e", "resize-se", "resize-s", "resize-sw",
                          "resize-w", "resize-nw"})
    EXPECT_TRUE(rt.Find(key)) << key;
  const ui::Rect se = rt.ScreenRect("resize-se");
  EXPECT_EQ(se.x + se.w, gtk_widget_get_allocated_width(content));
  EXPECT_EQ(se.y + se.h, gtk_widget_get_allocated_height(content));
}

}  // namespace
}  // namespace tavrin::shell
