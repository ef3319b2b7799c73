// GTK's own chooser, shown where no portal answers, as a fast typist meets it.
#include "shell/file_dialog.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include <string>

#include "main_loop.h"
#include "test_display.h"

namespace tavrin::shell {
namespace {

std::string criticals;

void keepCritical(const gchar*, GLogLevelFlags, const gchar* message, gpointer) {
  criticals += std::string(message) + "\n";
}

GtkWindow* chooserWindow() {
  GtkWindow* found = nullptr;
  GList* all = gtk_window_list_toplevels();
  for (GList* w = all; w; w = w->next)
    if (GTK_IS_FILE_CHOOSER_DIALOG(w->data) && gtk_widget_get_mapped(GTK_WIDGET(w->data)))
      found = GTK_WINDOW(w->data);
  g_list_free(all);
  return found;
}

// As the display server hands them over: all at once, no layout between them.
void type(GtkWindow* window, const std::string& text) {
  GdkDevice* keyboard =
      gdk_seat_get_keyboard(gdk_display_get_default_seat(gdk_display_get_default()));
  for (char c : text) {
    for (GdkEventType type : {GDK_KEY_PRESS, GDK_KEY_RELEASE}) {
      GdkEvent* event = gdk_event_new(type);
      event->key.window = GDK_WINDOW(g_object_ref(gtk_widget_get_window(GTK_WIDGET(window))));
      event->key.keyval = gdk_unicode_to_keyval(static_cast<guint32>(c));
      event->key.string = g_strndup(&c, 1);
      event->key.length = 1;
      event->key.time = GDK_CURRENT_TIME;
      gdk_event_set_device(event, keyboard);
      gtk_main_do_event(event);
      gdk_event_free(event);
    }
  }
}

TEST(FileDialog, KeysTypedRightAfterASlashAllReachTheLocation) {
  unsetenv("DBUS_SESSION_BUS_ADDRESS");  // no portal to ask: GTK's own chooser
  setenv("XDG_RUNTIME_DIR", "/nonexistent", 1);
  ASSERT_TRUE(openTestDisplay()) << "DISPLAY=" << g_getenv("DISPLAY");
  g_log_set_handler("Gtk", G_LOG_LEVEL_CRITICAL, keepCritical, nullptr);

  bool answered = false;
  std::vector<std::string> chosen;
  ShowOpenDialog(nullptr, {.title = "Select Folder", .filters = {}, .folder = true},
                 [&](std::vector<std::string> paths) {
                   answered = true;
                   chosen = std::move(paths);
                 });
  ASSERT_TRUE(pumpUntil([] { return chooserWindow() != nullptr; }));
  GtkWindow* chooser = chooserWindow();
  type(chooser, "/no-such-folder");  // nothing to complete it
  GtkWidget* entry = gtk_window_get_focus(chooser);
  ASSERT_TRUE(GTK_IS_ENTRY(entry));
  EXPECT_TRUE(pumpUntil([&] { return gtk_widget_get_mapped(entry); }));
  EXPECT_STREQ(gtk_entry_get_text(GTK_ENTRY(entry)), "/no-such-folder");
  EXPECT_EQ(criticals, "");

  CloseOpenDialog();  // as when the program is asked to end
  EXPECT_TRUE(answered);
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(chooserWindow(), nullptr);
}

}  // namespace
}  // namespace tavrin::shell
