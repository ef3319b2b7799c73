/*
 * Finds, reads and writes the user's preferences and derives their defaults from the environment
 * and the core count. LoadSettings lays the file's current keys over the defaults, then the legacy
 * keys, and clamps last, so the limits hold wherever a value came from. A file that cannot be read
 * or decoded gives the defaults alone. SaveSettings builds its document from the current keys
 * only.
 */
#include "model/settings.h"

#include <cstdlib>
#include <string_view>

#include "model/json_file.h"
#include "model/task.h"
#include "model/text.h"

namespace tavrin {

// Any JSON value gives a behaviour: unknown numbers and words mean keeping the source.
bool ReadJsonValue(const JsonValue& v, DeleteBehavior& out) {
  std::int64_t n;
  if (ReadJsonValue(v, n)) {
    // The range is checked before the cast, so the enum never receives a number outside its named
    // values.
    out = n >= Keep && n <= DeleteImmediately ? DeleteBehavior(n) : Keep;
  } else if (!v.is_string()) {
    out = Keep;
  } else {
    const std::string_view s = TrimSpace(v.get_ref<const std::string&>());
    out = s == "MoveToTrash" ? MoveToTrash : s == "DeleteImmediately" ? DeleteImmediately : Keep;
  }
  // Success is reported even where Keep replaced an unusable value, so this reader never signals a
  // failure to its caller.
  return true;
}

namespace {
std::string configFolder() {
  const char* xdg = std::getenv("XDG_CONFIG_HOME");
  // An empty variable counts as unset. A relative path gives the current folder, and HOME is then
  // not consulted.
  if (xdg && *xdg) return xdg[0] == '/' ? xdg : ".";
  const char* home = std::getenv("HOME");
  if (home && *home) return std::string(home) + "/.config";
  return ".";
}

// Keys that older versions wrote; "language" is only here to tell whether it was given.
struct LegacySettings {
  std::optional<tavrin::DeleteBehavior> DeleteStrategy;
  std::optional<int> CompressionEffort;
  std::optional<bool> AutoCheckForUpdates;
  std::optional<std::string> Language;
  std::optional<int> Concurrency;
  std::optional<std::string> language;
};

void applyLegacyKeys(const JsonValue& doc, AppSettings& s) {
  LegacySettings l;
  if (!DecodeObject(
          doc, {Field("DeleteStrategy", l.DeleteStrategy),
                Field("CompressionEffort", l.CompressionEffort),
                Field("AutoCheckForUpdates", l.AutoCheckForUpdates), Field("Language", l.Language),
                Field("Concurrency", l.Concurrency), Field("language", l.language)})) {
    return;
  }
  if (l.DeleteStrategy) s.DeleteBehavior = *l.DeleteStrategy;
  // An effort out of range is ignored here, not moved to the nearest bound as clamp would do: 12
  // leaves the earlier value in place.
  if (l.CompressionEffort && *l.CompressionEffort >= 1 && *l.CompressionEffort <= 9) {
    s.Effort = *l.CompressionEffort;
  }
  if (l.AutoCheckForUpdates) s.AutoCheckUpdates = *l.AutoCheckForUpdates;
  if (l.Language && !l.Language->empty() && !l.language) s.Language = *l.Language;
  if (l.Concurrency && *l.Concurrency > 0) s.Concurrency = *l.Concurrency;
}

bool decodeSettings(const JsonValue& doc, AppSettings& s) {
  return DecodeObject(
      doc, {Field("deleteBehavior", s.DeleteBehavior), Field("concurrency", s.Concurrency),
            Field("effort", s.Effort), Field("autoCheckUpdates", s.AutoCheckUpdates),
            Field("lastUpdateCheckTime", s.LastUpdateCheckTime), Field("language", s.Language)});
}

// An unknown core count, zero or less, sets no upper limit on the workers; with 8 cores, 32
// workers become 8.
void clamp(AppSettings& s, int cores) {
  if (s.Concurrency < 1) s.Concurrency = 1;
  if (cores > 0 && s.Concurrency > cores) s.Concurrency = cores;
  if (s.Effort < 1) s.Effort = 1;
  if (s.Effort > 9) s.Effort = 9;
  if (s.Language != "zh-CN" && s.Language != "en-US") s.Language = "en-US";
  if (s.DeleteBehavior < Keep || s.DeleteBehavior > DeleteImmediately) s.DeleteBehavior = Keep;
}
}  // namespace

std::string SettingsDir() {
  return CleanPath(configFolder() + "/Tavrin");
}

std::string SettingsFilePath() {
  return SettingsDir() + "/settings.json";
}

std::string DesktopLanguage() {
  auto env = [](const char* name) {
    const char* v = std::getenv(name);
    return std::string_view(v ? v : "");
  };
  std::string_view locale;
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"})
    if (!(locale = env(name)).empty()) break;
  // LANGUAGE may list several languages separated by colons; only the first counts, so "zh_CN:en"
  // gives "zh_CN".
  const std::string_view preferred = env("LANGUAGE").substr(0, env("LANGUAGE").find(':'));
  if (!preferred.empty() && !locale.empty() && locale != "C" && locale != "POSIX")
    locale = preferred;
  // The character after "zh" must be a separator: "zh_TW.UTF-8" is Chinese, a longer word such as
  // "zha" is not. The size test comes first so that index 2 exists.
  const bool chinese =
      locale.starts_with("zh") &&
      (locale.size() == 2 || std::string_view("_.@-").find(locale[2]) != std::string_view::npos);
  return chinese ? "zh-CN" : "en-US";
}

AppSettings DefaultSettings(int cores) {
  AppSettings s;
  s.Language = DesktopLanguage();
  const int n = cores > 0 ? cores : 1;
  // Half the cores, but at least one worker: 8 cores give 4, while 1 to 3 cores give 1.
  s.Concurrency = n / 2 > 1 ? n / 2 : 1;
  return s;
}

AppSettings LoadSettings(int cores) {
  const AppSettings defaults = DefaultSettings(cores);
  const std::optional<JsonValue> doc = ReadJsonFile(SettingsFilePath());
  if (!doc) return defaults;
  // Decoding fills a copy, so a failure part way through still returns untouched defaults.
  AppSettings s = defaults;
  if (!decodeSettings(*doc, s)) return defaults;
  applyLegacyKeys(*doc, s);
  // This must follow the legacy keys, whose concurrency has been checked only for being positive.
  clamp(s, cores);
  return s;
}

Status SaveSettings(const AppSettings& settings) {
  JsonValue doc = JsonValue::object();
  doc["deleteBehavior"] = static_cast<int>(settings.DeleteBehavior);
  doc["concurrency"] = settings.Concurrency;
  doc["effort"] = settings.Effort;
  doc["autoCheckUpdates"] = settings.AutoCheckUpdates;
  if (settings.LastUpdateCheckTime) {
    doc["lastUpdateCheckTime"] = settings.LastUpdateCheckTime->Text();
  }
  doc["language"] = settings.Language;
  // Tells WriteJsonFile whether an old document reads as settings, by the same decoder that
  // LoadSettings uses.
  return WriteJsonFile(SettingsDir(), SettingsFilePath(), doc, [](const JsonValue& old) {
    AppSettings ignored;
    return decodeSettings(old, ignored);
  });
}

}  // namespace tavrin
