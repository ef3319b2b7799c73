#pragma once
// A controller on a fake desktop with a configuration folder of its own, and the photo files
// the tests drop on it.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/app.h"
#include "fake_desktop.h"
#include "model/isolated_config.h"

namespace tavrin::app::test {

class AppTest : public tavrin::test::IsolatedConfig {
 protected:
  AppTest();
  ~AppTest() override;

  // The window is attached unless a test wants the time before it.
  void Attach() { app->SetWindow(&desktop); }
  // Runs what the batch posts until it has ended; fails the test if it does not end.
  void FinishBatch();
  // Runs what the adds post until every add has ended.
  void FinishAdding();
  // An add as the user makes it, waited for: a picker's answer, a drop, a command line.
  void AddForMode(WorkflowMode m, const std::vector<std::string>& paths);
  void AddDropped(const std::vector<std::string>& paths);
  void HandleArgs(const std::vector<std::string>& args);

  // Small real pictures in the test's folder; each returns the paths it wrote.
  std::vector<std::string> Jpegs(const std::string& folder, int count);
  std::vector<std::string> Pngs(const std::string& folder, int count);
  // Files that only look like JPEG XL by their name; enough for the lists and mode detection.
  std::vector<std::string> JxlNames(const std::string& folder, int count);

  static std::vector<std::string> IDs(const TaskList& list);
  std::string T(const char* key) const { return app->tr->T(key); }

  tavrin::test::TempDir photos;
  FakeDesktop desktop;
  std::unique_ptr<App> app;
};

}  // namespace tavrin::app::test
