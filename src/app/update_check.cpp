// Update check on a background thread; the result comes back through Dispatch.
#include "app/update_check.h"

#include <condition_variable>
#include <mutex>
#include <thread>

#include "app/app.h"

namespace tavrin::app {
namespace {

using namespace std::chrono_literals;

// Runs the check with a token that is cancelled after the limit.
Result<UpdateInfo> checkWithin(const UpdateChecker& check, std::chrono::seconds limit) {
  std::stop_source timeout;
  std::jthread watchdog([&timeout, limit](std::stop_token finished) {
    std::mutex m;
    std::condition_variable_any cv;
    std::unique_lock lock(m);
    if (!cv.wait_for(lock, finished, limit, [] { return false; }) && !finished.stop_requested())
      timeout.request_stop();
  });
  return check(timeout.get_token());
}

const char* problemMessage(UpdateProblem problem) {
  switch (problem) {
    case UpdateProblem::NoConnection:
      return "Toast_UpdateCheckNoNetwork";
    case UpdateProblem::ServerError:
      return "Toast_UpdateCheckServerError";
    case UpdateProblem::BadAnswer:
      break;
  }
  return "Toast_UpdateCheckFailed";
}

void showOutcome(App& app, const Result<UpdateInfo>& result) {
  app.checkingUpdates = false;
  const Translator& tr = *app.tr;
  if (!result) {
    // An earlier find is kept.
    app.ShowToast(ToastKind::Failure, tr.T(problemMessage(UpdateProblemOf(result.error()))), 5s);
    return;
  }
  if (IsRemoteVersionNewer(result->Version, AppVersion())) {
    app.availableUpdate = std::make_shared<const UpdateInfo>(*result);
    app.ShowToast(ToastKind::Info, tr.Tf("Toast_UpdateAvailableFmt", result->Version), 4s);
  } else {
    app.availableUpdate = nullptr;
    app.ShowToast(ToastKind::Success, tr.Tf("Toast_UpdateUpToDateFmt", AppVersion()), 3s);
  }
}

}  // namespace

void checkUpdatesAsync(App& app, UpdateChecker check) {
  if (app.checkingUpdates) return;
  app.checkingUpdates = true;
  DispatchFunc dispatch = app.Dispatcher();
  App* target = &app;
  // Detached: the dispatcher drops the outcome if the window and its record are gone.
  std::thread([dispatch, check = std::move(check), target] {
    auto result = std::make_shared<Result<UpdateInfo>>(checkWithin(check, kUpdateCheckLimit));
    dispatch([target, result] { showOutcome(*target, *result); });
  }).detach();
}

}  // namespace tavrin::app
