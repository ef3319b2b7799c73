/*
 * Builds the About window and the list of keyboard shortcuts, both on renderDialogCard with a body
 * and a footer function. Each dialog is shown while its flag in App is true; its close button
 * clears the flag from within the footer. focusOnOpen runs after the card, so it sees the flag as
 * the frame leaves it. The shortcut tables are text for display and bind no keys: a key changed
 * elsewhere has to be changed here too.
 */
#include "app/ui/help_dialogs.h"

#include <span>
#include <string>

#include "app/debug_info.h"
#include "app/ui/controls.h"
#include "app/ui/dialog.h"
#include "app/ui/icons.h"
#include "model/settings.h"
#include "services/updater.h"
#include "shell/log_file.h"

namespace tavrin::app {

using namespace ui;

namespace {

// What the program is built on, as its authors name themselves.
constexpr const char* kCredits =
    "libjxl, GTK, cairo, Pango, librsvg, libjpeg-turbo, libpng, "
    "libcurl, OpenSSL, nlohmann/json";
constexpr const char* kLicence = "MIT";

// Texts a user may want to quote whole: wrapped, never cut.
void bodyLine(Ui& ui, const std::string& key, const std::string& text, Color color) {
  Text(ui, text,
       {.key = key,
        .width = Fill,
        .color = color,
        .fontSize = 12.5,
        .wrap = true,
        .lineHeight = 1.4f});
}

void aboutBody(const App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  Row(ui, {.width = Fill, .gap = 14, .align = Center}, [&] {
    // Without a logo the row holds only the text column, which grows to take the full width.
    if (app.logoBitmap)
      Image(ui, app.logoBitmap, ImageFit::Cover,
            {.key = "about-logo", .width = 48, .height = 48, .radius = 10, .clip = true});
    Column(ui, {.grow = 1, .minWidth = 0, .gap = 2}, [&] {
      Text(ui, tr.T("App_FullName"), {.color = p.Text, .fontSize = 15, .weight = 600});
      Text(ui, tr.Tf("Settings_VersionFmt", AppVersion()),
           {.key = "about-version", .color = p.TextMuted, .fontSize = 12.5, .tabular = true});
    });
  });
  bodyLine(ui, "about-description", tr.T("About_Description"), p.DialogBodyText);
  bodyLine(ui, "about-licence",
           tr.Tf("About_LicenceFmt", kLicence) + " \u00b7 " + tr.T("About_Copyright"), p.TextMuted);
  bodyLine(ui, "about-credits", tr.Tf("About_CreditsFmt", kCredits), p.TextMuted);
  // The settings and log paths are asked for in each frame the dialog is built, not stored here.
  bodyLine(ui, "about-settings", tr.Tf("About_SettingsFmt", SettingsDir()), p.TextMuted);
  bodyLine(ui, "about-logs", tr.Tf("About_LogFmt", shell::LogFilePath()), p.TextMuted);
}

// The keys are shown as written, in every language, while the description is looked up in the
// catalogue. The catalogue key is also part of the row's element key, so it must not occur twice
// in one group.
struct Shortcut {
  const char* keys;
  const char* what;  // catalogue key
};

// Rows appear in the order of the table, here and in the next one; a new entry needs only its line
// and a catalogue text.
constexpr Shortcut kWindowShortcuts[] = {
    {"F1 / Ctrl+?", "Shortcut_Help"}, {"Ctrl+I", "Shortcut_Stats"},
    {"Ctrl+,", "Shortcut_Settings"},  {"Esc / Alt+\u2190", "Shortcut_Back"},
    {"Ctrl+Q", "Shortcut_Quit"},
};
constexpr Shortcut kListShortcuts[] = {
    {"Ctrl+O", "Shortcut_AddPhotos"},
    {"Ctrl+Shift+O", "Shortcut_AddFolder"},
    {"Ctrl+Enter", "Shortcut_Start"},
    {"Ctrl+.", "Shortcut_Stop"},
    {"\u2191 \u2193 Home End", "Shortcut_Move"},
    {"Space", "Shortcut_Select"},
    {"Ctrl+A", "Shortcut_SelectAll"},
    {"Enter", "Shortcut_Open"},
    {"Menu / Shift+F10", "Shortcut_RowMenu"},
    {"Delete / Backspace", "Shortcut_Remove"},
    {"Ctrl+Z", "Shortcut_Undo"},
    {"Ctrl+K", "Shortcut_Clear"},
};

// One group: its heading, then a row a shortcut, read as "Quit, Ctrl+Q".
void shortcutGroup(const App& app, Ui& ui, const char* key, const char* heading,
                   std::span<const Shortcut> shortcuts, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  // Both groups grow equally and may shrink below their content, so they sit side by side and long
  // descriptions wrap.
  Column(ui, {.grow = 1, .minWidth = 0, .gap = 6}, [&] {
    headingText(ui, tr.T(heading), {.color = p.Text, .fontSize = 13, .weight = 600});
    // The rows get a column of their own, labelled with the heading's text, so that the heading
    // itself is not counted as a list item.
    El list = Column(ui, {.key = key, .width = Fill, .gap = 2, .label = tr.T(heading)}, [&] {
      for (const Shortcut& s : shortcuts) {
        const std::string what = tr.T(s.what);
        // The key joins group and entry, for example "shortcuts-window-Shortcut_Quit", which keeps
        // rows of the two groups apart.
        El row = Row(ui,
                     {.key = std::string(key) + "-" + s.what,
                      .width = Fill,
                      .gap = 12,
                      .justify = Spread,
                      .align = Center,
                      .label = what + ", " + s.keys},
                     [&] {
                       Text(ui, what,
                            {.grow = 1,
                             .minWidth = 0,
                             .color = p.DialogBodyText,
                             .fontSize = 12.5,
                             .wrap = true});
                       // Never shrinks: the description beside it wraps instead, and the key names
                       // stay in one piece.
                       Text(ui, s.keys,
                            {.shrink = false,
                             .padding = {2, 6},
                             .fill = p.ControlFill,
                             .color = p.Text,
                             .border = {1, p.CardBorder},
                             .radius = 4,
                             .fontSize = 11.5,
                             .weight = 600});
                     });
        if (Semantics* sem = row.semantic()) sem->role = Role::ListItem;
      }
    });
    // The list role and the item roles belong together: the rows are announced as items of this
    // list.
    if (Semantics* sem = list.semantic()) sem->role = Role::List;
  });
}

// The dialog's one button closes it and has the focus when it opens.
void focusOnOpen(Ui& ui, bool open, const std::string& dialogKey, const std::string& button) {
  // Kept by the interface between frames, under a key derived from the dialog's. It is a
  // reference, so the assignment at the end stores the state for the next frame.
  bool& wasOpen = ui.Local<bool>(dialogKey + "-was-open");
  if (open && !wasOpen) ui.RequestFocus(button);
  wasOpen = open;
}

}  // namespace

void buildAboutDialog(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  renderDialogCard(
      ui, app.showAbout, p, {.Key = "about-dialog", .Title = tr.T("About_Title"), .Width = 460},
      [&] { aboutBody(app, ui, p); },
      [&] {
        // Copying leaves the dialog open, and the toast confirms it. The debug text is put
        // together only on a click, not in each frame.
        if (renderDialogButton(ui, "about-dialog-copy", tr.T("About_CopyDebugInfo"), false, false,
                               p)) {
          ui.CopyText(DebugInfo(app));
          app.ShowToast(ToastKind::Success, tr.T("Toast_Copied"));
        }
        if (renderDialogButton(ui, "about-dialog-close", tr.T("Common_Close"), true, false, p))
          app.showAbout = false;
      });
  focusOnOpen(ui, app.showAbout, "about-dialog", "about-dialog-close");
}

void buildShortcutsDialog(App& app, Ui& ui, const SurfacePalette& p) {
  const Translator& tr = *app.tr;
  renderDialogCard(
      ui, app.showShortcuts, p,
      {.Key = "shortcuts-dialog", .Title = tr.T("Shortcuts_Title"), .Width = 640},
      [&] {
        Row(ui, {.width = Fill, .gap = 24}, [&] {
          shortcutGroup(app, ui, "shortcuts-window", "Shortcuts_Window", kWindowShortcuts, p);
          shortcutGroup(app, ui, "shortcuts-lists", "Shortcuts_Lists", kListShortcuts, p);
        });
      },
      [&] {
        // An empty box that takes the free width and pushes the button to the right. Of the card's
        // 640, 48 go to padding, 8 to the gap and 140 to the button, which leaves about 444 for
        // it.
        Box(ui, {.grow = 1});
        // Dialog buttons grow with their row, so this box is what holds the button to a width of
        // 140.
        El close = Box(ui, {.width = 140});
        close.Add([&] {
          if (renderDialogButton(ui, "shortcuts-dialog-close", tr.T("Common_Close"), true, false,
                                 p))
            app.showShortcuts = false;
        });
      });
  // Runs after the footer, so a click on the close button is already recorded as closed.
  focusOnOpen(ui, app.showShortcuts, "shortcuts-dialog", "shortcuts-dialog-close");
}

}  // namespace tavrin::app
