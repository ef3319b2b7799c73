// The settings page.
#include "app/ui/settings_view.h"

#include "app/app.h"

namespace tavrin::app {

using namespace ui;

void buildSettingsView(App&, Ui& ui, const SurfacePalette&) {
  Column(ui, {.key = "page-settings", .width = Fill, .height = Fill});
}

}  // namespace tavrin::app
