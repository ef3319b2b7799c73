// Whether the window draws dark: as GTK itself decides for the theme the desktop names.
#include "shell/desktop_theme.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <stdlib.h>

#include "test_display.h"

namespace tavrin::shell {
namespace {

TEST(DesktopTheme, ThemeNamesThatAreDark) {
  const struct {
    const char* name;
    bool dark;
  } cases[] = {
      {"Adwaita", false},
      {"Adwaita:dark", true},
      {"Adwaita-dark", true},
      {"Adwaita-dark:light", true},
      {"Yaru-Dark", true},
      {"Mint-Y-Dark-Aqua", true},
      {"Orchis-Dark-Compact", true},
      {"Arc-Darker", false},
      {"HighContrast", false},
      {"Breeze_Dark", true},
      {"Darkish", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(ThemeNameIsDark(c.name), c.dark) << c.name;
}

// GTK draws its own windows with GTK_THEME when it is set, whatever the settings say; so do we.
TEST(DesktopTheme, TheGtkThemeVariableDecides) {
  setenv("GSETTINGS_BACKEND", "memory", 1);  // no color-scheme of this machine's desktop
  ASSERT_TRUE(openTestDisplay()) << "DISPLAY=" << g_getenv("DISPLAY");
  GtkSettings* gtk = gtk_settings_get_default();
  const struct {
    const char* variable;
    gboolean preferDark;
    bool dark;
  } cases[] = {
      {"Adwaita:dark", FALSE, true},
      {"Adwaita-dark", FALSE, true},
      {"Adwaita", TRUE, false},
      {"", TRUE, true},  // not set: GTK's own settings
      {"", FALSE, false},
  };
  for (const auto& c : cases) {
    setenv("GTK_THEME", c.variable, 1);
    g_object_set(gtk, "gtk-application-prefer-dark-theme", c.preferDark, nullptr);
    DesktopTheme theme(nullptr);
    EXPECT_EQ(theme.Dark(), c.dark) << c.variable << " " << c.preferDark;
  }
  unsetenv("GTK_THEME");
}

}  // namespace
}  // namespace tavrin::shell
