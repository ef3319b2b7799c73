// The about group of the settings page: logo, name and version, the update badge, the home
// page, and the check or download button.
#include <string>

#include "app/ui/controls.h"
#include "app/ui/external_link.h"
#include "app/ui/icons.h"
#include "app/ui/settings_view.h"
#include "app/update_check.h"
#include "services/updater.h"

namespace tavrin::app {
namespace {

using namespace ui;

// Builds a card with the product's name, version and update state, and a row of help buttons below
// it. app.availableUpdate decides most of what is shown: once set, it adds a badge beside the
// version and turns the check button into a download button. Clicks are handled while the buttons
// are being drawn, by opening a page, starting a check or raising a flag on App. The helpers that
// only display take App as const.
void logoBadge(const App& app, Ui& ui, const SurfacePalette& p) {
  settingsBadgeBox(ui, p).Add([&] {
    // The logo is optional; the icon takes its place inside the same badge box, so the rest of the
    // card is laid out as before.
    if (app.logoBitmap)
      Image(ui, app.logoBitmap, ImageFit::Cover,
            {.key = "settings-logo", .width = 22, .height = 22, .radius = 5, .clip = true});
    else
      Icon(ui, Icons().iconPhoto, {.width = 15, .height = 15, .color = p.Text});
  });
}

void nameAndVersion(const App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  Column(ui, {.grow = 1, .minWidth = 0, .gap = 2}, [&] {
    Text(ui, tr.T("App_FullName"),
         {.minWidth = 0, .color = p.Text, .fontSize = 13.5, .weight = 500, .ellipsis = true});
    Row(ui, {.gap = 8, .align = Center}, [&] {
      Text(ui, tr.Tf("Settings_VersionFmt", AppVersion()),
           {.key = "settings-version", .color = p.TextMuted, .fontSize = 12, .tabular = true});
      if (app.availableUpdate) {
        const std::string badge = tr.Tf("Settings_UpdateAvailBadge", app.availableUpdate->Version);
        El pill = pillBadge(ui, badge, p.Accent, p.AccentSoft);
        // pillBadge takes only the text and colours, so the key and the accessible label are added
        // to its style afterwards.
        pill.style().key = "settings-update-badge";
        pill.style().label = badge;
      }
    });
  });
}

// An icon and a label in a button's text colour.
void buttonContent(Ui& ui, const SvgIcon& icon, const std::string& key, const std::string& label,
                   Color color) {
  Icon(ui, icon, {.width = 13, .height = 13, .shrink = false, .color = color});
  Text(ui, label, {.key = key, .color = color, .fontSize = 12.5});
}

void websiteButton(App& app, Ui& ui, const SurfacePalette& p) {
  El button = secondaryActionButton(ui, "settings-website-btn", p);
  button.style().padding = {6, 12};
  button.Add([&] {
    buttonContent(ui, Icons().iconExternal, "settings-website-text",
                  app.tr->T("Settings_OpenWebsite"), p.Text);
  });
  if (button.clicked()) openURLInBackground(app, std::string(ProductHomePage()));
}

void updateButton(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  // A known update replaces the check button altogether; the return below keeps both from being
  // drawn, so no new check can be started from this card while an update is known.
  if (app.availableUpdate) {
    El button = primaryAccentButton(ui, "settings-download-btn", p);
    button.style().padding = {6, 14};
    button.Add([&] {
      buttonContent(ui, Icons().iconExternal, "settings-download-text",
                    tr.Tf("Settings_DownloadUpdateFmt", app.availableUpdate->Version),
                    p.AccentText);
    });
    if (button.clicked()) openURLInBackground(app, app.availableUpdate->PreferredOpenURL());
    return;
  }
  El button = primaryAccentButton(ui, "settings-check-btn", p);
  button.style().padding = {6, 14};
  button.Add([&] {
    buttonContent(
        ui, Icons().iconRefresh, "settings-check-text",
        tr.T(app.checkingUpdates ? "Settings_CheckingUpdates" : "Settings_CheckStoreUpdates"),
        p.AccentText);
  });
  // During a check only the label changes and the button still takes clicks. This test is what
  // makes them do nothing, so that a second check is not started on top of the first.
  if (button.clicked() && !app.checkingUpdates) checkUpdatesAsync(app);
}

// The About window and the shortcuts, for whoever looks for them among the settings.
void helpButtons(App& app, Ui& ui, const SurfacePalette& p) {
  Row(ui, {.width = Fill, .gap = 8, .align = Center}, [&] {
    El about = secondaryActionButton(ui, "settings-about-btn", p);
    about.style().padding = {6, 12};
    about.Add([&] {
      buttonContent(ui, Icons().iconPhoto, "settings-about-text", app.tr->T("About_Button"),
                    p.Text);
    });
    // Only the flag is raised here; the window itself is not drawn by this group.
    if (about.clicked()) app.showAbout = true;
    El keys = secondaryActionButton(ui, "settings-shortcuts-btn", p);
    keys.style().padding = {6, 12};
    keys.Add([&] {
      buttonContent(ui, Icons().iconExpand, "settings-shortcuts-text",
                    app.tr->T("Shortcuts_Button"), p.Text);
    });
    if (keys.clicked()) app.showShortcuts = true;
  });
}

}  // namespace

El buildAboutSettingsGroup(App& app, Ui& ui, const SurfacePalette& p) {
  return Column(ui, {.key = "settings-about", .width = Fill, .gap = 8}, [&] {
    headingText(ui, app.tr->T("Settings_AboutUpdates"),
                {.color = p.Text, .fontSize = 13, .weight = 600});
    settingCard(ui, p).Add([&] {
      // This part takes the free width and may shrink below its text, which then ends in an
      // ellipsis. The buttons beside it do not shrink, so a long name or version never pushes them
      // out.
      Row(ui, {.grow = 1, .minWidth = 0, .gap = 14, .align = Center}, [&] {
        logoBadge(app, ui, p);
        nameAndVersion(app, ui, p);
      });
      Row(ui, {.shrink = false, .gap = 8, .align = Center}, [&] {
        websiteButton(app, ui, p);
        updateButton(app, ui, p);
      });
    });
    // The help buttons sit outside the card, as a row of their own in the group's column.
    helpButtons(app, ui, p);
  });
}

}  // namespace tavrin::app
