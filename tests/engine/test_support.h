#pragma once
// Temporary folders, generated photos and fake codec tools for the engine's tests.

#include <sys/stat.h>

#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/batch_callbacks.h"
#include "engine/callback_queue.h"
#include "model/i18n.h"
#include "model/settings.h"
#include "model/task.h"
#include "test_images.h"

namespace tavrin::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }
  // Names of every entry below the folder, relative, sorted.
  std::set<std::string> names() const;

 private:
  std::string path_;
};

std::string readFile(const std::string& path);
void writeFile(const std::string& path, const std::string& bytes, mode_t mode = 0644);
struct stat statOf(const std::string& path);
bool exists(const std::string& path);

// Makes `dir/tools/name` a shell script with the given body; the directory becomes the place the
// engine finds its tools when it is also the working folder (see ScopedCwd).
void writeFakeTool(const std::string& dir, const std::string& name, const std::string& body);

// Runs the body in `dir` and goes back to the previous working folder afterwards.
class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir);
  ~ScopedCwd();

 private:
  std::string previous_;
};

// Sets (or with `unset`, removes) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();

 private:
  std::string name_;
  bool had_;
  std::string previous_;
};

// Collects what a batch posts and runs it on the test's thread, like a window would.
struct Recorder {
  CallbackQueue queue;
  std::vector<std::pair<int, int>> progress;
  std::vector<std::string> stats;  // file names reported as saved
  std::vector<bool> finishes;
  BatchCallbacks callbacks();
  // Runs everything posted so far (callers make sure the posting side has ended).
  void drain() { queue.RunPending(std::chrono::milliseconds(0)); }
};

// One task through processSingleItem with the given settings; the posted changes are applied.
TaskRef processOne(const std::string& path, WorkflowMode mode, const AppSettings& settings = {},
                   std::function<Status(const std::string&)> trash = nullptr);

const Translator& translator();

}  // namespace tavrin::test
