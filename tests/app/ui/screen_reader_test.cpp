// The window as a screen reader reads it: each page offers its controls by role and name, and
// a batch can be started and followed from the accessibility tree alone.
#include <gtest/gtest.h>

#include <functional>

#include "app/preferences.h"
#include "frame_fixture.h"

namespace tavrin::app::test {
namespace {

using ui::Role;
using ui::SemanticNode;

// Draws the window with its accessibility tree switched on and works from that tree alone, finding
// controls by role and translated name. The fixture asks for the tree before the first frame, and
// Show draws the current state and lets its animations end before anything is looked up. One test
// walks a table of pages, menus and dialogs; the other changes the state, from outside or through
// a node, and checks that both sides agree. Nodes are looked up again after a state change instead
// of being kept.
class ScreenReaderTest : public FrameTest {
 protected:
  ScreenReaderTest() { host.Assist(); }
  // The frame comes first so that a change made since the last one starts its animations, which
  // Settle then runs to their end.
  void Show() {
    Frame();
    Settle();
  }
  const SemanticNode* Find(Role role, const std::string& name) { return host.Find(role, name); }
};

// Holds a translation key, not the text itself, so the table does not depend on the wording; the
// lookup passes it through T().
struct Control {
  Role role;
  const char* nameKey;  // translated
};

// `view` is reached from the workspace first, and `open` then changes what is shown on top of it,
// such as a menu or a dialog.
struct PageCase {
  const char* page;
  ViewPage view;
  std::function<void(App&)> open;  // once the page is shown
  std::vector<Control> controls;
};

TEST_F(ScreenReaderTest, EveryPageOffersItsControlsByRoleAndName) {
  // The workspace's bar; sub-pages keep only the page buttons.
  const std::vector<Control> pages = {{Role::ToggleButton, "Toolbar_StatsTooltip"},
                                      {Role::ToggleButton, "Toolbar_SettingsTooltip"}};
  std::vector<Control> bar = {{Role::PushButton, "Toolbar_Add"},
                              {Role::RadioButton, "Toolbar_CompressTooltip"},
                              {Role::RadioButton, "Toolbar_RestoreTooltip"}};
  bar.insert(bar.end(), pages.begin(), pages.end());
  // Takes the extra controls by value and puts the common ones before them, leaving the shared
  // list as it was for the next case. The compress workspace ends up with 5 + 2 = 7 controls.
  auto with = [](const std::vector<Control>& common, std::vector<Control> more) {
    more.insert(more.begin(), common.begin(), common.end());
    return more;
  };
  // The cases for a dialog and for the language menu list only what they add; the others also
  // repeat the buttons that stay in reach on their page.
  const PageCase cases[] = {
      {"compress workspace", ViewWorkspace, [](App&) {},
       with(bar, {{Role::PushButton, "Island_StartCompress"},
                  {Role::PushButton, "Island_ClearTooltip"}})},
      {"restore workspace", ViewWorkspace, [](App& a) { a.setMode(ModeRestore); },
       with(bar, {{Role::PushButton, "Island_StartRestore"}})},
      {"settings", ViewSettings, [](App&) {},
       with(pages, {{Role::Heading, "Settings_Title"},
                    {Role::ComboBox, "Settings_LanguageLabel"},
                    {Role::ComboBox, "Settings_DeleteStrategyTitle"},
                    {Role::Slider, "Settings_ConcurrencyTitle"},
                    {Role::Slider, "Settings_EffortTitle"},
                    {Role::PushButton, "About_Button"},
                    {Role::PushButton, "Shortcuts_Button"}})},
      {"about window",
       ViewSettings,
       [](App& a) { a.showAbout = true; },
       {{Role::Dialog, "About_Title"},
        {Role::PushButton, "About_CopyDebugInfo"},
        {Role::PushButton, "Common_Close"}}},
      {"shortcuts window",
       ViewWorkspace,
       [](App& a) { a.showShortcuts = true; },
       {{Role::Dialog, "Shortcuts_Title"},
        {Role::List, "Shortcuts_Window"},
        {Role::List, "Shortcuts_Lists"},
        {Role::PushButton, "Common_Close"}}},
      {"statistics", ViewStats, [](App&) {},
       with(pages, {{Role::Heading, "Stats_Title"}, {Role::Label, "Stats_HeroLabel"}})},
      {"add menu", ViewWorkspace, [](App& a) { a.addMenuOpen = true; },
       with(bar,
            {{Role::MenuItem, "Toolbar_SelectPhotos"}, {Role::MenuItem, "Toolbar_SelectFolder"}})},
      {"language menu",
       ViewSettings,
       [](App& a) { a.langMenuOpen = true; },
       {{Role::RadioMenuItem, "Settings_LangZhCN"}, {Role::RadioMenuItem, "Settings_LangEnUS"}}},
      {"deletion dialog",
       ViewSettings,
       [](App& a) { setDeleteBehavior(a, DeleteImmediately); },
       {{Role::Dialog, "Settings_DeleteConfirmTitle"},
        {Role::PushButton, "Settings_DeleteConfirmYes"},
        {Role::PushButton, "Common_Cancel"}}},
  };
  for (const PageCase& c : cases) {
    SCOPED_TRACE(c.page);
    // A case leaves its window open, so the flags are cleared before the next one: the shortcuts
    // window would otherwise come up with the about window still showing.
    app->showDeleteConfirmModal = app->showAbout = app->showShortcuts = false;
    app->setMode(ModeCompress);  // back on the workspace, menus closed
    // The workspace is already current at this point, so only a sub-page has to be toggled in.
    if (c.view != ViewWorkspace) app->toggleView(c.view);
    AddTasks(app->mode, 1);
    Show();
    c.open(*app);
    // A second task is added because `open` may have changed the mode. The restore case has put
    // its first task in the compress list, and this one goes to the restore list.
    AddTasks(app->mode, 1);
    Show();
    for (const Control& want : c.controls) {
      SCOPED_TRACE(T(want.nameKey));
      EXPECT_NE(Find(want.role, T(want.nameKey)), nullptr) << ui::RoleName(want.role);
    }
  }
  // Each shortcut is read with its keys.
  app->showDeleteConfirmModal = false;
  app->showShortcuts = true;
  Show();
  // The item's name is the shortcut's label and its keys in one string, so both are read together.
  EXPECT_NE(Find(Role::ListItem, T("Shortcut_Undo") + ", Ctrl+Z"), nullptr);
  EXPECT_NE(Find(Role::ListItem, T("Shortcut_Clear") + ", Ctrl+K"), nullptr);
}

TEST_F(ScreenReaderTest, StatesFollowTheWindow) {
  AddTasks(ModeCompress, 3);
  Show();
  EXPECT_TRUE(Find(Role::RadioButton, T("Toolbar_CompressTooltip"))->Has(ui::StateChecked));
  EXPECT_FALSE(Find(Role::RadioButton, T("Toolbar_RestoreTooltip"))->Has(ui::StateChecked));
  EXPECT_FALSE(Find(Role::ToggleButton, T("Toolbar_SettingsTooltip"))->Has(ui::StateChecked));
  std::vector<const SemanticNode*> rows = host.FindAll(Role::ListItem);
  // Stops here when the count is off, since the rows are indexed below.
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0]->name, "0-0.jpg, " + T("Status_Pending"));
  // Positions count from 1: the row at index 2 is number 3 of 3.
  EXPECT_EQ(rows[2]->position, 3);
  EXPECT_EQ(rows[2]->setSize, 3);

  (*app->tasksSlicePtr(ModeCompress))[1]->Status = StatusProcessing;
  // The status was written straight into the task without a batch, so the busy state has to come
  // from the task when this frame is drawn.
  Frame();
  EXPECT_TRUE(host.FindAll(Role::ListItem)[1]->Has(ui::StateBusy));

  ASSERT_TRUE(host.Activate(*Find(Role::ToggleButton, T("Toolbar_SettingsTooltip"))));
  Show();
  EXPECT_EQ(app->currentView, ViewSettings);
  EXPECT_TRUE(Find(Role::ToggleButton, T("Toolbar_SettingsTooltip"))->Has(ui::StateChecked));
  const SemanticNode* effort = Find(Role::Slider, T("Settings_EffortTitle"));
  // Sets the slider through its node, with no pointer involved; the next frame must have carried
  // the value into the settings.
  ASSERT_TRUE(host.SetValue(*effort, 2));
  Frame();
  EXPECT_EQ(app->settings.Effort, 2);
}

}  // namespace
}  // namespace tavrin::app::test
