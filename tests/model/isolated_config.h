#pragma once
// A fixture giving each test a configuration folder of its own.

#include <time.h>

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "support/files.h"
#include "support/scoped.h"

namespace tavrin::test {

// A configuration folder of the test's own ($XDG_CONFIG_HOME), UTC as the local zone and an
// English desktop, so the stores write into the test's folder, times print predictably and
// defaults do not follow the machine's language.
class IsolatedConfig : public ::testing::Test {
 protected:
  IsolatedConfig() { tzset(); }
  ~IsolatedConfig() override {
    zone_.reset();
    tzset();
  }

  // Writes a file of the Tavrin configuration folder.
  void WriteConfig(const std::string& name, const std::string& contents) {
    writeFile(dir / ("Tavrin/" + name), contents);
  }

  TempDir dir;

 private:
  ScopedEnv config_{"XDG_CONFIG_HOME", dir.path().c_str()};
  std::optional<ScopedEnv> zone_{std::in_place, "TZ", "UTC0"};
  ScopedEnv language_{"LANGUAGE", nullptr}, all_{"LC_ALL", nullptr},
      messages_{"LC_MESSAGES", nullptr}, lang_{"LANG", "C.UTF-8"};
};

}  // namespace tavrin::test
