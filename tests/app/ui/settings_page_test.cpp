// The settings page: every control saves its setting at once, permanent deletion asks first,
// the sliders' ranges and texts, and the looks in both themes.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/ui/settings_view.h"
#include "golden_image.h"
#include "page_window.h"
#include "support/files.h"

namespace tavrin::app {
namespace {

// settings.json as the page leaves it, with the four fields a control may change.
std::string settingsJson(int deleteBehavior, int concurrency, int effort, const char* language) {
  // The whole file is compared as text, so the order of the fields, the indent and the missing
  // newline at the end count as well. `autoCheckUpdates` is fixed at true because no step in these
  // tests changes it.
  return "{\n  \"deleteBehavior\": " + std::to_string(deleteBehavior) +
         ",\n  \"concurrency\": " + std::to_string(concurrency) +
         ",\n  \"effort\": " + std::to_string(effort) +
         ",\n  \"autoCheckUpdates\": true,\n  \"language\": \"" + language + "\"\n}";
}

// Shows the settings page alone and replaces the four-core machine of the base class with one of
// eight cores. The defaults for eight cores are what the expected files start from: deletion 0, 4
// workers, effort 7, en-US.
struct SettingsPage : test::PageWindow {
  SettingsPage() : PageWindow(buildSettingsView) {
    app->hw = {.CPUName = "Test Processor 3000", .TotalCores = 8};
    app->settings = DefaultSettings(8);
  }

  // Opens the dropdown and then clicks an item by its index, counted from 0. The first click draws
  // its frames before returning, so the item is there for the second.
  void choose(const std::string& combo, int item) {
    Click(combo);
    Click(combo + "-item-" + std::to_string(item));
  }
  // Clicks the slider's rail where `value` sits.
  void slideTo(const std::string& slider, double value, double lowest, double highest) {
    // The rail is inset by 10 at each end. Value 6 on a range of 1 to 8 lies 5/7 along the
    // remaining width. `highest` must differ from `lowest`, or this divides by zero.
    const ui::Rect r = host.RectOf(slider);
    host.Click(r.x + 10 + static_cast<float>((value - lowest) / (highest - lowest)) * (r.w - 20),
               r.y + r.h / 2);
    host.Frame();
    host.Frame();
  }
  std::string settingsFile() const { return tavrin::test::readFile(SettingsFilePath()); }
};

TEST_F(SettingsPage, EachControlSavesItsSettingAtOnce) {
  host.Frame();
  struct {
    const char* name;
    std::function<void(SettingsPage&)> act;
    // The steps run in order on one page, so each expected file keeps what earlier steps changed:
    // the 6 workers set in the third step are still there in the last.
    std::string want;
  } steps[] = {
      {"language", [](SettingsPage& t) { t.choose("settings-lang-combo", 0); },
       settingsJson(0, 4, 7, "zh-CN")},
      {"move to trash", [](SettingsPage& t) { t.choose("settings-delete-combo", 1); },
       settingsJson(1, 4, 7, "zh-CN")},
      {"workers", [](SettingsPage& t) { t.slideTo("settings-concurrency-slider", 6, 1, 8); },
       settingsJson(1, 6, 7, "zh-CN")},
      {"effort", [](SettingsPage& t) { t.slideTo("settings-effort-slider", 2, 1, 9); },
       settingsJson(1, 6, 2, "zh-CN")},
      {"keep", [](SettingsPage& t) { t.choose("settings-delete-combo", 0); },
       settingsJson(0, 6, 2, "zh-CN")},
      {"English", [](SettingsPage& t) { t.choose("settings-lang-combo", 1); },
       settingsJson(0, 6, 2, "en-US")},
  };
  for (const auto& step : steps) {
    step.act(*this);
    // Read without waiting, so the save must have happened within the frames that the step drew.
    EXPECT_EQ(settingsFile(), step.want) << step.name;
  }
  // The file also has to load back into the same settings the page is showing.
  EXPECT_EQ(LoadSettings(8), app->settings);
}

TEST_F(SettingsPage, PermanentDeletionCancelledLeavesEverythingAsItWas) {
  host.Assist();  // the dropdown's choice, as a screen reader reads it
  // Looks the dropdown up on each call, so that it gives the text of the latest frame.
  auto shown = [&] { return host.Find(ui::Role::ComboBox, "Original File Handling")->description; };
  host.Frame();
  // Starts from the trash and not from the default 0, so that cancelling has to restore the
  // earlier choice and a fall back to the default would be noticed.
  choose("settings-delete-combo", 1);
  const std::string before = settingsFile();
  choose("settings-delete-combo", 2);
  EXPECT_TRUE(app->showDeleteConfirmModal);
  // Choosing the item only opens the question; the setting keeps its value until the answer.
  EXPECT_EQ(app->settings.DeleteBehavior, MoveToTrash);
  Click("delete-confirm-dialog-cancel");
  EXPECT_FALSE(app->showDeleteConfirmModal);
  EXPECT_EQ(settingsFile(), before);
  EXPECT_EQ(shown(), "Move to Trash");

  // The same choice again, this time confirmed: now the setting, the file and the dropdown all
  // have to change.
  choose("settings-delete-combo", 2);
  Click("delete-confirm-dialog-primary");
  EXPECT_EQ(settingsFile(), settingsJson(2, 4, 7, "en-US"));
  EXPECT_EQ(shown(), "Delete Permanently");
}

TEST_F(SettingsPage, SliderDragSavesOncePerStep) {
  host.Frame();
  const ui::Rect r = host.RectOf("settings-effort-slider");
  // Effort runs from 1 to 9, so the rail has 8 steps and value v lies at (v - 1) * perStep.
  const float perStep = (r.w - 20) / 8, y = r.y + r.h / 2;
  // Pressing where the thumb already is changes no value, so no file may appear yet.
  host.Move(r.x + 10 + 6 * perStep, y);  // the thumb at 7
  host.Press();
  host.Frame();
  ASSERT_FALSE(std::filesystem::exists(SettingsFilePath()));
  // The largest offset, 0.45, is still short of the half step at which the nearest value would
  // become 8.
  for (float x : {0.2f, 0.4f, 0.45f}) {  // within the step of 7: nothing to save
    host.Move(r.x + 10 + (6 + x) * perStep, y);
    host.Frame();
    EXPECT_FALSE(std::filesystem::exists(SettingsFilePath()));
  }
  for (int step = 8; step <= 9; ++step) {  // each new step is saved
    host.Move(r.x + 10 + (step - 1) * perStep, y);
    host.Frame();
    EXPECT_EQ(settingsFile(), settingsJson(0, 4, step, "en-US"));
    // With the file removed, a second save of the same step would show up as a new file. At 9 the
    // next move goes past the end of the rail and must not save either.
    std::filesystem::remove(SettingsFilePath());
    host.Move(r.x + 10 + (step - 1 + 0.3f) * perStep, y);
    host.Frame();
    EXPECT_FALSE(std::filesystem::exists(SettingsFilePath()));
  }
  host.Release();
  host.Frame();
}

TEST_F(SettingsPage, NoCoresReportedGivesAOneToOneWorkerSlider) {
  app->hw.TotalCores = 0;
  // A stored count of 3 lies outside a slider that has only the value 1, and the pill must show 1.
  app->settings.Concurrency = 3;
  host.Frame();
  EXPECT_EQ(host.LabelOf("settings-concurrency-slider-pill"), "1 thread");
  // The range 0 to 1 is used only to aim at the far end of the rail; the slider's real range of 1
  // to 1 would divide zero by zero.
  slideTo("settings-concurrency-slider", 1, 0, 1);  // the far end: still 1
  EXPECT_EQ(host.LabelOf("settings-concurrency-slider-pill"), "1 thread");
}

TEST_F(SettingsPage, CountsOfOneTakeTheSingularInEnglish) {
  struct {
    int cores, workers;
    const char* language;
    const char *cpu, *threads;
  } cases[] = {
      {1, 1, "en-US", "CPU: Test Processor 3000 (1 core)", "1 thread"},
      {2, 2, "en-US", "CPU: Test Processor 3000 (2 cores)", "2 threads"},
      {1, 1, "zh-CN", "CPU: Test Processor 3000 (1 核心)", "1 线程"},
      {2, 2, "zh-CN", "CPU: Test Processor 3000 (2 核心)", "2 线程"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.language) + " " + std::to_string(c.cores));
    app->hw.TotalCores = c.cores;
    app->settings.Concurrency = c.workers;
    // Switches the translator alone and leaves the stored language untouched; the next frame draws
    // the new texts.
    app->tr->SetLanguage(c.language);
    host.Frame();
    EXPECT_EQ(host.TextOf("settings-cpu-text"), c.cpu);
    EXPECT_EQ(host.LabelOf("settings-concurrency-slider-pill"), c.threads);
  }
}

TEST_F(SettingsPage, EffortPillNamesTheLevel) {
  struct {
    int effort;
    const char* want;
  } cases[] = {{1, "1 · Fast"},        {3, "3 · Fast"},    {4, "4 · Balanced"},
               {7, "7 · Recommended"}, {8, "8 · Maximum"}, {12, "9 · Maximum"}};
  for (const auto& c : cases) {
    // Writes the setting directly and not through the slider, so a file found at the end could
    // only come from drawing the page.
    app->settings.Effort = c.effort;
    host.Frame();
    EXPECT_EQ(host.LabelOf("settings-effort-slider-pill"), c.want) << c.effort;
  }
  EXPECT_FALSE(std::filesystem::exists(SettingsFilePath()));  // showing saves nothing
}

TEST_F(SettingsPage, OpeningOneMenuClosesTheOthers) {
  // These two belong to parts that this window does not draw, so their state is set by hand.
  app->addMenuOpen = true;
  app->contextMenuTaskID = "task-1";
  host.Frame();
  Click("settings-delete-combo");
  EXPECT_TRUE(app->deleteMenuOpen);
  EXPECT_FALSE(app->addMenuOpen);
  EXPECT_TRUE(app->contextMenuTaskID.empty());
  // One click has to do both: close the open menu and open this one.
  Click("settings-lang-combo");  // above the open menu
  EXPECT_TRUE(app->langMenuOpen);
  EXPECT_FALSE(app->deleteMenuOpen);
}

TEST_F(SettingsPage, MatchesItsPictureInBothThemes) {
  app->settings.DeleteBehavior = DeleteImmediately;
  UpdateInfo found;
  found.Version = "0.1.0";
  // Light has to come first, because the update set for the dark picture stays in the controller.
  for (bool dark : {false, true}) {
    host.Env().dark = dark;
    // The light picture shows the check button, the dark one a found update.
    if (dark) app->availableUpdate = std::make_shared<const UpdateInfo>(found);
    host.Frame();
    EXPECT_TRUE(test::MatchesGolden(host, dark ? "settings-dark" : "settings-light"));
  }
}

}  // namespace
}  // namespace tavrin::app
