#pragma once
// The update check the settings page starts: off the interface thread, at most 20 seconds,
// its outcome told by a toast.

#include <chrono>
#include <functional>
#include <stop_token>

#include "model/error.h"
#include "services/updater.h"

namespace tavrin::app {

struct App;

using UpdateChecker = std::function<Result<UpdateInfo>(std::stop_token)>;

inline constexpr std::chrono::seconds kUpdateCheckLimit{20};

// Does nothing while a check runs. `check` is the feed lookup (replaced in tests).
void checkUpdatesAsync(App& app, UpdateChecker check = CheckForUpdates);

}  // namespace tavrin::app
