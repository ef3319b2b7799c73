/*
 * Builds a plain-text report, one fact to a line, from the controller's record, the environment
 * and the running system. A fact the system or environment can't give shows as a dash, so the
 * lines stay the same in number and order. The record's translator must be set, as NewApp does,
 * because its language is read unchecked.
 */
#include "app/debug_info.h"

#include <sys/utsname.h>

#include <cstdlib>

#include "engine/jxl_decoder.h"
#include "model/stats.h"
#include "services/updater.h"
#include "shell/log_file.h"

namespace tavrin::app {

namespace {

std::string environment(const char* name) {
  const char* value = std::getenv(name);
  // A variable set to nothing counts as unset.
  return value && *value ? value : "-";
}

const char* sourceHandling(DeleteBehavior behavior) {
  switch (behavior) {
    case MoveToTrash:
      return "trash";
    case DeleteImmediately:
      return "delete";
    default:
      return "keep";
  }
}

}  // namespace

std::string DebugInfo(const App& app) {
  struct utsname system {};
  std::string os = "-";
  // When uname fails its fields are not used, and the dash stays.
  if (::uname(&system) == 0)
    os = std::string(system.sysname) + " " + system.release + " " + system.machine;
  const AppSettings& s = app.settings;
  // The std::string here makes each following + join text; two bare literals can't be added.
  return "Tavrin " + std::string(AppVersion()) + "\n" +  //
         "libjxl " + LibjxlVersion() + "\n" +            //
         "System: " + os + "\n" +                        //
         "Desktop: " + environment("XDG_CURRENT_DESKTOP") + " (" + environment("XDG_SESSION_TYPE") +
         ")\n" +  //
         "CPU: " + app.hw.CPUName + " (" + std::to_string(app.hw.TotalCores) + " cores)\n" +
         "Language: " + app.tr->Lang() + "\n" +  //
         "Workers: " + std::to_string(s.Concurrency) + ", effort " + std::to_string(s.Effort) +
         ", originals: " + sourceHandling(s.DeleteBehavior) + "\n" +  //
         "Settings: " + SettingsFilePath() + "\n" +                   //
         "Statistics: " + StatsFilePath() + "\n" +                    //
         "Log: " + shell::LogFilePath() + "\n";
}

}  // namespace tavrin::app
