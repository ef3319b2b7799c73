// The readers of the configuration folder's records (settings, statistics, window states) and of
// temporary names: any bytes give a record or the defaults, never a crash.

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

#include "model/json_file.h"
#include "model/settings.h"
#include "model/stats.h"
#include "model/temp_names.h"
#include "model/window_state.h"

using namespace tavrin;

namespace {

// A configuration folder of this process, in $TMPDIR or /tmp.
const std::string& configFolder() {
  static const std::string folder = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string made = std::string(tmp != nullptr ? tmp : "/tmp") + "/tavrin-fuzz-XXXXXX";
    if (::mkdtemp(made.data()) == nullptr) std::abort();
    ::setenv("XDG_CONFIG_HOME", made.c_str(), 1);
    return made;
  }();
  return folder;
}

void put(const std::string& path, std::string_view bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  configFolder();
  (void)ParseJsonKeepingDuplicates(bytes);
  for (const std::string& path : {SettingsFilePath(), StatsFilePath(), WindowStateFilePath()}) {
    ::mkdir(path.substr(0, path.rfind('/')).c_str(), 0700);
    put(path, bytes);
  }
  (void)LoadSettings(4);
  (void)LoadStats();
  (void)LoadWindowStates(WindowStateFilePath());
  (void)IsStaleTempName(bytes, std::chrono::seconds(0));
  (void)IsStaleTempName(bytes, std::chrono::hours(48));
  return 0;
}
