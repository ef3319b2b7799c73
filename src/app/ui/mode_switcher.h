#pragma once
// The two-segment compress/restore switch with its sliding thumb.

#include <string>

#include "app/ui/theme.h"
#include "model/task.h"
#include "toolkit/ui.h"

namespace tavrin::app {

struct App;

ui::El buildModeSwitcher(App& app, ui::Ui& ui, const SurfacePalette& p);
ui::El buildModeSegment(App& app, ui::Ui& ui, std::string key, WorkflowMode mode,
                        const ui::SvgIcon& icon, const std::string& tooltip,
                        const SurfacePalette& p);

}  // namespace tavrin::app
