#include "page_window.h"

#include "app/ui/dialog.h"

namespace tavrin::app::test {

namespace {
// The content box of the window is smaller; this shows a whole page without scrolling.
constexpr float kPageWidth = 820, kPageHeight = 600;
}  // namespace

PageWindow::PageWindow(Page page)
    : host(kPageWidth, kPageHeight, [this, page](ui::Ui& ui) {
        const SurfacePalette p = palette(ui);
        ui::Box(ui, {.width = ui::Fill, .height = ui::Fill, .fill = p.SubViewBg},
                [&] { page(*app, ui, p); });
        buildDeleteConfirmModal(*app, ui, p);
      }) {
  app->hw = {.CPUName = "Test Processor", .TotalCores = 4};
  app->settings = DefaultSettings(app->hw.TotalCores);
  Attach();
}

void PageWindow::Click(std::string_view key) {
  host.MoveTo(key);
  host.Press();
  host.Release();
  host.Frame();
  host.Frame();
}

}  // namespace tavrin::app::test
