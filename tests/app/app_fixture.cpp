/*
 * Gives each test a controller of its own and writes the files it works on. The picture helpers
 * only put files on disk and return their paths; the adding helpers hand such paths to the
 * controller and then pump the fake desktop until no add is under way, so the rows are there when
 * they return. Batches are started by the tests themselves and waited for with FinishBatch, which
 * watches isProcessing.
 */
#include "app_fixture.h"

#include "support/pictures.h"

namespace tavrin::app::test {

using tavrin::test::writeFile;

AppTest::AppTest() : app(NewApp({})) {
  app->settings.Concurrency = 2;
}

AppTest::~AppTest() {
  app.reset();  // before the desktop it may be attached to
}

// ASSERT_TRUE leaves only this helper: a test whose batch never ends is marked as failed but
// carries on with its next line.
void AppTest::FinishBatch() {
  ASSERT_TRUE(desktop.PumpUntil([this] { return !app->isProcessing; })) << "the batch never ended";
}

void AppTest::FinishAdding() {
  ASSERT_TRUE(desktop.PumpUntil([this] { return !app->isAdding(); })) << "the add never ended";
}

void AppTest::AddForMode(WorkflowMode m, const std::vector<std::string>& paths) {
  app->addPathsForMode(m, paths);
  FinishAdding();
}

void AppTest::AddDropped(const std::vector<std::string>& paths) {
  app->addPathsInternal(paths, true);
  FinishAdding();
}

void AppTest::HandleArgs(const std::vector<std::string>& args) {
  app->HandleLaunchArgs(args);
  FinishAdding();
}

std::vector<std::string> AppTest::Jpegs(const std::string& folder, int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    // Seeds run from 1 to count in every folder, so only the folder name keeps two calls apart; a
    // second call for the same folder writes the same paths again.
    paths.push_back(writeFile(photos / (folder + "/photo" + std::to_string(i) + ".jpg"),
                              tavrin::test::makeJpeg({.seed = i + 1})));
  }
  return paths;
}

std::vector<std::string> AppTest::Pngs(const std::string& folder, int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(writeFile(photos / (folder + "/shot" + std::to_string(i) + ".png"),
                              tavrin::test::makePng(32, 32, i + 1)));
  }
  return paths;
}

std::vector<std::string> AppTest::JxlNames(const std::string& folder, int count) {
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(writeFile(photos / (folder + "/pic" + std::to_string(i) + ".jxl"), "not jxl"));
  }
  return paths;
}

std::vector<std::string> AppTest::IDs(const TaskList& list) {
  std::vector<std::string> ids;
  for (const TaskRef& task : list) ids.push_back(task->ID());
  return ids;
}

}  // namespace tavrin::app::test
