// The settings page: language and source-file handling, workers and effort, about and updates.
// Every change is written to settings.json at once.
#include "app/ui/settings_view.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "app/preferences.h"
#include "app/ui/controls.h"
#include "app/ui/icons.h"
#include "app/ui/menu.h"
#include "toolkit/menu.h"
#include "toolkit/slider.h"

namespace tavrin::app {
namespace {

using namespace ui;

// A failed save is not reported: the new value stays in effect for this run.
void saveSettings(const App& app) {
  (void)SaveSettings(app.settings);
}

void groupTitle(Ui& ui, const std::string& text, const SurfacePalette& p) {
  headingText(ui, text, {.color = p.Text, .fontSize = 13, .weight = 600});
}

// One card of a group: the icon badge, title and description, then the row's control.
template <typename Control>
void settingRow(Ui& ui, const SurfacePalette& p, const SvgIcon& icon, const std::string& title,
                const std::string& description, Control&& control) {
  // The control is called inside the card after the leading part, which makes it the last child;
  // settingCard spreads its children, so it lands at the right end.
  settingCard(ui, p).Add([&] {
    Row(ui, {.grow = 1, .minWidth = 0, .gap = 14, .align = Center}, [&] {
      settingsIconBadge(ui, icon, p);
      Column(ui, {.grow = 1, .minWidth = 0, .gap = 2}, [&] {
        Text(ui, title,
             {.minWidth = 0, .color = p.Text, .fontSize = 13.5, .weight = 500, .ellipsis = true});
        Text(ui, description,
             {.minWidth = 0,
              .color = p.TextMuted,
              .fontSize = 12,
              .wrap = true,
              .lineHeight = 1.3f});
      });
    });
    control();
  });
}

// A dropdown whose menu closes the window's other menus when it opens.
struct Dropdown {
  const char* key;
  const char* nameKey;  // the setting's title, what a screen reader calls the dropdown
  // Pointers to members let one function serve both dropdowns: the first names the flag this menu
  // opens with, the second the flag of its sibling.
  bool App::*open;
  bool App::*otherOpen;
};

// Builds the trigger and, through the items callback, the rows of the popup. The open state lives
// in App, not here, so other code can close the menu by clearing its flag. The danger argument
// colours only the trigger; each row brings its own.
template <typename Items>
void dropdown(App& app, Ui& ui, const SurfacePalette& p, const Dropdown& d, const std::string& text,
              bool danger, Items&& items) {
  PopupMenu menu(ui, d.key, app.*d.open);
  El trigger = menu.Trigger({});
  styleComboDropdownTrigger(trigger, ui, app.tr->T(d.nameKey), text, danger, menu.IsOpen(), p);
  // Closes the sibling dropdown, the add menu and the context menu, the last by emptying the ID of
  // the task it belongs to.
  if (menu.Opened()) {
    app.*d.otherOpen = false;
    app.addMenuOpen = false;
    app.contextMenuTaskID.clear();
  }
  menu.Popup([&](El popup) {
    styleAcrylicMenuPanel(popup, true, 172, p);
    items(menu);
  });
}

// CheckSlot makes renderAcrylicMenuItem add a radio item with a check mark in place of an icon.
// The result is true in the frame the row is chosen.
bool radioItem(Ui& ui, PopupMenu& menu, const SurfacePalette& p, const std::string& label,
               bool selected, bool danger = false) {
  return renderAcrylicMenuItem(
      ui, menu, p, {.Label = label, .Selected = selected, .CheckSlot = true, .Danger = danger});
}

void languageDropdown(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  // Any stored language other than zh-CN counts as English, so exactly one of the two rows is
  // marked.
  const bool chinese = app.settings.Language == "zh-CN";
  dropdown(
      app, ui, p,
      {"settings-lang-combo", "Settings_LanguageLabel", &App::langMenuOpen, &App::deleteMenuOpen},
      tr.T(chinese ? "Settings_LangZhCN" : "Settings_LangEnUS"), false, [&](PopupMenu& menu) {
        // Both calls must run on every frame, because each one also draws its row; an else between
        // them would drop the second row in the frame the first is chosen.
        if (radioItem(ui, menu, p, tr.T("Settings_LangZhCN"), chinese)) setLanguage(app, "zh-CN");
        if (radioItem(ui, menu, p, tr.T("Settings_LangEnUS"), !chinese)) setLanguage(app, "en-US");
      });
}

// Keep has no case of its own: it shares the default with any value outside the enumeration, so an
// unknown setting is shown as keeping the source files.
const char* deleteBehaviorKey(DeleteBehavior behavior) {
  switch (behavior) {
    case MoveToTrash:
      return "Settings_StrategyTrash";
    case DeleteImmediately:
      return "Settings_StrategyDelete";
    default:
      return "Settings_StrategyKeep";
  }
}

void deleteDropdown(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  // A copy, so a choice made partway through the loop below does not move the check mark until the
  // next frame.
  const DeleteBehavior current = app.settings.DeleteBehavior;
  dropdown(
      app, ui, p,
      {"settings-delete-combo", "Settings_DeleteStrategyTitle", &App::deleteMenuOpen,
       &App::langMenuOpen},
      tr.T(deleteBehaviorKey(current)), current == DeleteImmediately, [&](PopupMenu& menu) {
        // The list sets the order of the rows. Only immediate deletion is marked as danger, both
        // here and on the closed trigger.
        for (DeleteBehavior choice : {Keep, MoveToTrash, DeleteImmediately}) {
          const bool danger = choice == DeleteImmediately;
          if (radioItem(ui, menu, p, tr.T(deleteBehaviorKey(choice)), current == choice, danger))
            setDeleteBehavior(app, choice);
        }
      });
}

// A step slider over whole numbers with its value in a pill to the right. Returns the new
// value when the user moved it to another step in this frame, else nothing.
struct PillSliderSetup {
  const char* key;
  // shown has to lie within lowest and highest already; both callers clamp it first.
  int lowest, highest, shown;
  std::string pill;
  Color pillText, pillFill;
  std::string name;  // what a screen reader calls the slider
};

std::optional<int> pillSlider(Ui& ui, const PillSliderSetup& s) {
  std::optional<int> changed;
  Row(ui, {.shrink = false, .gap = 12, .align = Center}, [&] {
    // StepSlider works on a double and leaves the moved position in this local. The caller's
    // setting is untouched until it acts on the returned value.
    double value = s.shown;
    if (StepSlider(ui, {.key = s.key, .width = 160, .shrink = false, .label = s.name}, value,
                   {double(s.lowest), double(s.highest), 1})) {
      // Adding 0.5 before floor rounds to the nearest whole number, so 3.6 becomes floor(4.1) = 4,
      // and the clamp keeps the result inside the range.
      const int v = std::clamp(static_cast<int>(std::floor(value + 0.5)), s.lowest, s.highest);
      // A move that ends on the step already shown returns nothing, which spares the caller a
      // needless write of the settings file.
      if (v != s.shown) changed = v;
    }
    // The fixed width keeps the slider in place while the pill's text grows or shrinks with the
    // value.
    Row(ui, {.width = 96, .shrink = false, .justify = End, .align = Center}, [&] {
      El pill = pillBadge(ui, s.pill, s.pillText, s.pillFill);
      pill.style().key = std::string(s.key) + "-pill";
      pill.style().label = s.pill;
    });
  });
  return changed;
}

// A single core has its own text, which takes no count, so no plural has to be formed for 1.
std::string cpuText(const HardwareInfo& hw, const Translator& tr) {
  if (hw.TotalCores == 1) return tr.Tf("Settings_CpuOneCoreFmt", hw.CPUName);
  return tr.Tf("Settings_CpuDetectedFmt", hw.CPUName, hw.TotalCores);
}

void processorChip(Ui& ui, const App& app, const SurfacePalette& p) {
  Row(ui,
      {.key = "settings-cpu-chip",
       .minWidth = 0,
       .padding = {3, 9},
       .gap = 5,
       .align = Center,
       .fill = p.MutedBadgeBg,
       .radius = 6},
      [&] {
        Icon(ui, Icons().iconCpu, {.width = 12, .height = 12, .shrink = false, .color = p.Accent});
        Text(ui, cpuText(app.hw, *app.tr),
             {.key = "settings-cpu-text",
              .minWidth = 0,
              .color = p.MutedBadgeText,
              .fontSize = 11,
              .ellipsis = true});
      });
}

}  // namespace

// Turns the shared card box into a row. Spread pushes the first child to the left edge and the
// last to the right, so callers should add the leading part first and the control second.
El settingCard(Ui& ui, const SurfacePalette& p) {
  El card = cardBox(ui, p).AsRow();
  Style& s = card.style();
  s.width = Fill;
  s.gap = 14;
  s.justify = Spread;
  s.align = Center;
  return card;
}

// The floor of 1 also keeps the clamp in the performance group valid, as std::clamp needs a low
// bound no greater than the high one. A core count of 0 gives a slider from 1 to 1.
int maxWorkerCount(const HardwareInfo& hw) {
  return std::max(1, hw.TotalCores);
}

// Levels up to 3 are fast, 4 to 6 balanced, 7 alone is recommended, and 8 or more get the last
// name. Out-of-range values still get a name: 0 is fast and 12 is the last.
const char* effortLabelKey(int effort) {
  if (effort <= 3) return "Settings_EffortFast";
  if (effort <= 6) return "Settings_EffortBalanced";
  if (effort == 7) return "Settings_EffortRecommended";
  return "Settings_EffortUltra";
}

std::string effortPillText(const Translator& tr, int effort) {
  return std::to_string(effort) + " \u00B7 " + tr.T(effortLabelKey(effort));
}

void buildGeneralSettingsGroup(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  Column(ui, {.key = "settings-general", .width = Fill, .gap = 8}, [&] {
    groupTitle(ui, tr.T("Settings_General"), p);
    settingRow(ui, p, Icons().iconGlobe, tr.T("Settings_LanguageLabel"),
               tr.T("Settings_LanguageDesc"), [&] { languageDropdown(app, ui, p); });
    settingRow(ui, p, Icons().iconTrash, tr.T("Settings_DeleteStrategyTitle"),
               tr.T("Settings_DeleteStrategyDesc"), [&] { deleteDropdown(app, ui, p); });
  });
}

void buildPerformanceSettingsGroup(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  Column(ui, {.key = "settings-performance", .width = Fill, .gap = 8}, [&] {
    Row(ui, {.width = Fill, .gap = 10, .justify = Spread, .align = Center}, [&] {
      // Not built with groupTitle, because here the title shares its row with the processor chip.
      // It must not shrink, so a long processor name is cut short instead.
      headingText(ui, tr.T("Settings_Performance"),
                  {.shrink = false, .color = p.Text, .fontSize = 13, .weight = 600});
      processorChip(ui, app, p);
    });

    const int workers = maxWorkerCount(app.hw);
    // The stored count may come from a machine with more cores. With 16 stored and 8 available the
    // slider shows 8, while the setting keeps 16 until the user moves the slider.
    const int concurrency = std::clamp(app.settings.Concurrency, 1, workers);
    settingRow(ui, p, Icons().iconCpu, tr.T("Settings_ConcurrencyTitle"),
               tr.T("Settings_ConcurrencyDesc"), [&] {
                 if (std::optional<int> v = pillSlider(
                         ui, {"settings-concurrency-slider", 1, workers, concurrency,
                              concurrency == 1 ? tr.T("Settings_OneThread")
                                               : tr.Tf("Settings_ThreadsFmt", concurrency),
                              p.Accent, p.AccentSoft, tr.T("Settings_ConcurrencyTitle")})) {
                   // The pill's text was made before the slider ran, so it shows the new count
                   // from the next frame on.
                   app.settings.Concurrency = *v;
                   saveSettings(app);
                 }
               });

    // Limits what is shown in the same way; the stored effort is not corrected by opening the
    // page.
    const int effort = std::clamp(app.settings.Effort, 1, 9);
    settingRow(ui, p, Icons().iconGauge, tr.T("Settings_EffortTitle"), tr.T("Settings_EffortDesc"),
               [&] {
                 if (std::optional<int> v = pillSlider(
                         ui, {"settings-effort-slider", 1, 9, effort, effortPillText(tr, effort),
                              p.Success, p.SuccessSoft, tr.T("Settings_EffortTitle")})) {
                   app.settings.Effort = *v;
                   saveSettings(app);
                 }
               });
  });
}

El buildSettingsView(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  return Scroll(ui, {.key = "settings-scroll", .width = Fill, .height = Fill}, [&] {
    Column(ui, {.width = Fill, .padding = {16, 32, 32, 32}, .align = Center}, [&] {
      // The content stops growing at a width of 720, and the outer column centres it in wider
      // windows.
      Column(ui, {.width = Fill, .maxWidth = 720, .gap = 18}, [&] {
        Column(ui, {.gap = 4}, [&] {
          headingText(ui, tr.T("Settings_Title"), {.color = p.Text, .fontSize = 24, .weight = 700});
          Text(ui, tr.T("Settings_Subtitle"), {.color = p.TextMuted, .fontSize = 12});
        });
        buildGeneralSettingsGroup(app, ui, p);
        buildPerformanceSettingsGroup(app, ui, p);
        buildAboutSettingsGroup(app, ui, p);
      });
    });
  });
}

}  // namespace tavrin::app
