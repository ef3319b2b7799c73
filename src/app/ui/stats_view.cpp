// The storage statistics page.
#include "app/ui/stats_view.h"

#include "app/app.h"

namespace tavrin::app {

using namespace ui;

void buildStatsView(App&, Ui& ui, const SurfacePalette&) {
  Column(ui, {.key = "page-stats", .width = Fill, .height = Fill});
}

}  // namespace tavrin::app
