#include "test_support.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/pipeline.h"

namespace tavrin::test {

namespace fs = std::filesystem;

TempDir::TempDir() {
  std::string pattern = (fs::temp_directory_path() / "tavrin-test-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) std::abort();
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ec;
  fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(path_, ec);
}

std::set<std::string> TempDir::names() const {
  std::set<std::string> out;
  for (const auto& entry : fs::recursive_directory_iterator(path_)) {
    out.insert(fs::relative(entry.path(), path_).string());
  }
  return out;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void writeFile(const std::string& path, const std::string& bytes, mode_t mode) {
  fs::create_directories(fs::path(path).parent_path());
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
  }
  ::chmod(path.c_str(), mode);
}

struct stat statOf(const std::string& path) {
  struct stat st {};
  ::stat(path.c_str(), &st);
  return st;
}

bool exists(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0;
}

void writeFakeTool(const std::string& dir, const std::string& name, const std::string& body) {
  writeFile(dir + "/tools/" + name, "#!/bin/sh\n" + body + "\n", 0755);
}

ScopedCwd::ScopedCwd(const std::string& dir) : previous_(fs::current_path().string()) {
  fs::current_path(dir);
}
ScopedCwd::~ScopedCwd() {
  fs::current_path(previous_);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : name_(name) {
  const char* old = std::getenv(name);
  had_ = old != nullptr;
  if (had_) previous_ = old;
  ::setenv(name, value.c_str(), 1);
}
ScopedEnv::~ScopedEnv() {
  if (had_) {
    ::setenv(name_.c_str(), previous_.c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

BatchCallbacks Recorder::callbacks() {
  BatchCallbacks cb;
  cb.Dispatch = queue.Dispatcher();
  cb.OnProgress = [this](int done, int total) { progress.emplace_back(done, total); };
  cb.OnRecordSavedStat = [this](const std::string& name, std::int64_t, std::int64_t) {
    stats.push_back(name);
  };
  cb.OnFinish = [this](bool cancelled) { finishes.push_back(cancelled); };
  return cb;
}

const Translator& translator() {
  static const Translator tr = NewTranslator();
  return tr;
}

TaskRef processOne(const std::string& path, WorkflowMode mode, const AppSettings& settings,
                   std::function<Status(const std::string&)> trash) {
  TaskRef task = NewTaskItem(path, 0, mode);
  task->Status = StatusProcessing;
  Recorder recorder;
  BatchCallbacks cb = recorder.callbacks();
  cb.MoveToTrash = std::move(trash);
  processSingleItem(std::stop_token{}, task, translator(), cb, settings);
  recorder.drain();
  return task;
}

}  // namespace tavrin::test
