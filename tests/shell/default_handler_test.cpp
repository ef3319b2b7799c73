// Whether the desktop has an application for an address: GTK's own call answers yes even when
// none exists, so the window asks this first.
#include <glib.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "shell/desktop_actions.h"

namespace tavrin::shell {
namespace {

namespace fs = std::filesystem;

TEST(DefaultHandler, KnownOnlyWhereAnApplicationTakesTheScheme) {
  char folder[] = "/tmp/tavrin-handler-XXXXXX";
  ASSERT_TRUE(mkdtemp(folder));
  const fs::path root = folder;
  fs::create_directories(root / "data/applications");
  fs::create_directories(root / "system");
  fs::create_directories(root / "config");
  std::ofstream(root / "data/applications/viewer.desktop")
      << "[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %u\n"
         "MimeType=x-scheme-handler/https;\n";
  std::ofstream(root / "config/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/https=viewer.desktop\n";
  // This process sees only the application above, the desktop's choice for https (GIO reads these
  // once, on first use).
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_DATA_DIRS", (root / "system").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  setenv("XDG_CONFIG_DIRS", (root / "system").c_str(), 1);

  if (g_get_user_data_dir() != (root / "data").string() ||
      g_get_user_config_dir() != (root / "config").string()) {
    fs::remove_all(root);
    GTEST_SKIP() << "GLib read the folders before this test; run it alone, as ctest does";
  }
  EXPECT_TRUE(HasDefaultHandler("https://example.org/a"));
  EXPECT_FALSE(HasDefaultHandler("gopher://example.org/a"));
  fs::remove_all(root);
}

}  // namespace
}  // namespace tavrin::shell
