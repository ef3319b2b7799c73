#pragma once
// Test helpers: a temporary folder removed afterwards, environment overrides undone.

#include <stdlib.h>
#include <time.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

namespace tavrin::testing {

class TempDir {
 public:
  TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tavrin-test-XXXXXX").string();
    path_ = mkdtemp(pattern.data()) ? pattern : "";
  }
  ~TempDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

  // Writes contents to name inside the folder and returns the file's path.
  std::string Write(const std::string& name, const std::string& contents) const {
    const std::string file = *this / name;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    std::ofstream(file, std::ios::binary) << contents;
    return file;
  }

 private:
  std::string path_;
};

inline std::optional<std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sets an environment variable (or unsets it for nullptr) until the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = getenv(name)) old_ = old;
    value ? setenv(name, value, 1) : unsetenv(name);
  }
  ~ScopedEnv() { old_ ? setenv(name_.c_str(), old_->c_str(), 1) : unsetenv(name_.c_str()); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

// A configuration folder of the test's own ($XDG_CONFIG_HOME) and UTC as the local zone,
// so the stores write into the test's folder and times print predictably.
class IsolatedConfig : public ::testing::Test {
 protected:
  IsolatedConfig() { tzset(); }
  ~IsolatedConfig() override {
    zone_.reset();
    tzset();
  }

  // Writes a file of the Tavrin configuration folder.
  void WriteConfig(const std::string& name, const std::string& contents) {
    dir.Write("Tavrin/" + name, contents);
  }

  TempDir dir;

 private:
  ScopedEnv config_{"XDG_CONFIG_HOME", dir.path().c_str()};
  std::optional<ScopedEnv> zone_{std::in_place, "TZ", "UTC0"};
};

}  // namespace tavrin::testing
