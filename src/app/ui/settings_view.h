#pragma once
// The settings page, built on every frame while it is shown. It keeps no state: it reads the
// controller's record and changes it (and settings.json) directly.

#include <string>

#include "app/app.h"
#include "app/ui/theme.h"
#include "toolkit/ui.h"

namespace tavrin::app {

ui::El buildSettingsView(App& app, ui::Ui& ui, const SurfacePalette& p);
// Language and source-file handling.
void buildGeneralSettingsGroup(App& app, ui::Ui& ui, const SurfacePalette& p);
// The processor chip, the worker count and the encoder effort.
void buildPerformanceSettingsGroup(App& app, ui::Ui& ui, const SurfacePalette& p);
// Logo, version, update badge, home page and the check or download button.
ui::El buildAboutSettingsGroup(App& app, ui::Ui& ui, const SurfacePalette& p);

// A card laid out as a row: leading part first, the control at the end.
ui::El settingCard(ui::Ui& ui, const SurfacePalette& p);

// The top of the worker slider: the core count, at least 1.
int maxWorkerCount(const HardwareInfo& hw);
// The catalogue key naming an effort level: fast, balanced, recommended or maximum.
const char* effortLabelKey(int effort);
// "7 · Recommended".
std::string effortPillText(const Translator& tr, int effort);

}  // namespace tavrin::app
