// Language and delete-behaviour switches.
#include "app/preferences.h"

#include "app/app.h"

namespace tavrin::app {

void nameWindow(App& app) {
  // Without a window the language still changes; only the naming is skipped.
  if (!app.hasWindow()) return;
  const Translator& tr = *app.tr;
  app.win->SetWindowTexts({.title = tr.T("App_WindowTitle"),
                           .minimize = tr.T("Caption_Minimize"),
                           .maximize = tr.T("Caption_Maximize"),
                           .restore = tr.T("Caption_Restore"),
                           .close = tr.T("Caption_Close")});
}

void refreshLanguageSideEffects(App& app) {
  // The translator switches first, because nameWindow() reads its texts from it.
  app.tr->SetLanguage(app.settings.Language);
  nameWindow(app);
}

void setLanguage(App& app, const std::string& code) {
  if (code == app.settings.Language) return;
  app.settings.Language = code;
  (void)SaveSettings(app.settings);  // a failed save keeps the language for this run
  refreshLanguageSideEffects(app);
}

void setDeleteBehavior(App& app, DeleteBehavior value) {
  // Choosing the value already set does nothing, so permanent deletion, once in force, does not
  // ask again.
  if (value == app.settings.DeleteBehavior) return;
  if (value == DeleteImmediately) {
    // Returns with the setting and the saved file untouched.
    app.showDeleteConfirmModal = true;  // the dialog applies it when confirmed
    return;
  }
  app.settings.DeleteBehavior = value;
  (void)SaveSettings(app.settings);
}

}  // namespace tavrin::app
