#pragma once
// The user's preferences, kept in settings.json.

#include <optional>
#include <string>

#include "model/delete_behavior.h"
#include "model/error.h"
#include "model/rfc3339.h"

namespace tavrin {

struct AppSettings {
  tavrin::DeleteBehavior DeleteBehavior = Keep;
  int Concurrency = 1;
  int Effort = 7;
  bool AutoCheckUpdates = true;
  std::optional<Timestamp> LastUpdateCheckTime;  // written back exactly as read
  std::string Language = "en-US";

  bool operator==(const AppSettings&) const = default;
};

// The "Tavrin" folder of the user's configuration folder.
std::string SettingsDir();
std::string SettingsFilePath();
// The language of the desktop's messages, as gettext picks it (LANGUAGE unless the locale is
// "C", then LC_ALL, LC_MESSAGES, LANG): "zh-CN" for any Chinese locale (zh_*), else "en-US".
std::string DesktopLanguage();
// Workers by core count; the desktop's language.
AppSettings DefaultSettings(int cores);
// Never fails: a missing or malformed file gives the defaults. cores ≤ 0 means unknown.
AppSettings LoadSettings(int cores);
Status SaveSettings(const AppSettings& settings);

}  // namespace tavrin
