/*
 * Hands settings to settingsWriter_ to save or flush, and reports a failed save in a toast.
 */
#include "app/app.h"
#include "app/latest_writer.h"

namespace tavrin::app {

void App::PersistSettings() {
  settingsWriter_->Save(settings);
}

void App::FlushSettings() {
  settingsWriter_->Flush();
}

void App::ReportSaveFailure() {
  Dispatch([this] {
    // Only the first failure is shown; later ones stay silent.
    if (saveFailureTold_) return;
    saveFailureTold_ = true;
    ShowToast(ToastKind::Failure, tr->Tf("Toast_SaveFailedFmt", SettingsDir()));
  });
}

}  // namespace tavrin::app
