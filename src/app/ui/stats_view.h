#pragma once
// The statistics page: the lifetime savings of the statistics store, rebuilt on every frame.

#include <string>

#include "app/app.h"
#include "app/ui/theme.h"
#include "toolkit/ui.h"

namespace tavrin::app {

ui::El buildStatsView(App& app, ui::Ui& ui, const SurfacePalette& p);
// A small card: label and icon, a large value, a caption. `key` names the card; its value
// text is keyed `key` + "-value".
ui::El buildMetricCard(ui::Ui& ui, const std::string& key, const std::string& label,
                       const std::string& value, const std::string& caption,
                       const ui::SvgIcon& icon, const SurfacePalette& p, ui::Color valueColor);

}  // namespace tavrin::app
