#pragma once
// One page of the window alone on the test host, over a controller attached to the fake
// desktop, with the permanent-deletion confirmation above it as in the window.

#include <string_view>

#include "app/ui/theme.h"
#include "app_fixture.h"
#include "support/toolkit/test_host.h"

namespace tavrin::app::test {

class PageWindow : public AppTest {
 protected:
  using Page = ui::El (*)(App&, ui::Ui&, const SurfacePalette&);

  explicit PageWindow(Page page);

  // Moves to the element, presses and releases, and draws two frames: the click acts in the
  // first, the second shows its effect.
  void Click(std::string_view key);

  ui::TestHost host;
};

}  // namespace tavrin::app::test
