#include "page_window.h"

#include <memory>

#include "app/ui/dialog.h"

namespace tavrin::app::test {

namespace {
constexpr float kPageWidth = 820, kPageHeight = 600;
}

PageWindow::PageWindow(Page page)
    : host(kPageWidth, kPageHeight, [this, page](ui::Ui& ui) {
        const app::SurfacePalette p = app::palette(ui);
        ui::Box(ui, {.width = ui::Fill, .height = ui::Fill, .fill = p.SubViewBg},
                [&] { page(app, ui, p); });
        app::buildDeleteConfirmModal(app, ui, p);
      }) {
  app.tr = std::make_shared<Translator>(NewTranslator());
  app.hw = {.CPUName = "Test Processor", .TotalCores = 4};
  app.settings = DefaultSettings(app.hw.TotalCores);
  app.SetWindow(&desktop);
}

void PageWindow::Click(std::string_view key) {
  host.MoveTo(key);
  host.Press();
  host.Release();
  host.Frame();
  host.Frame();
}

}  // namespace tavrin::app::test
