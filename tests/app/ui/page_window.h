#pragma once
// A page of the window alone, drawn headless: a controller attached to a fake desktop, its own
// configuration folder, and the permanent-deletion confirmation above the page as in the
// window.

#include <gtest/gtest.h>

#include <string_view>

#include "app/app.h"
#include "app/ui/theme.h"
#include "fake_desktop.h"
#include "support/files.h"
#include "support/scoped.h"
#include "toolkit/test_host.h"

namespace tavrin::app::test {

class PageWindow : public ::testing::Test {
 protected:
  using Page = ui::El (*)(app::App&, ui::Ui&, const app::SurfacePalette&);

  explicit PageWindow(Page page);

  // Moves to the element, presses and releases, and draws two frames: the click acts in the
  // first, the second shows its effect.
  void Click(std::string_view key);

  tavrin::test::TempDir dir;
  tavrin::test::ScopedEnv config{"XDG_CONFIG_HOME", dir.path().c_str()};
  FakeDesktop desktop;
  app::App app;
  ui::TestHost host;
};

}  // namespace tavrin::app::test
