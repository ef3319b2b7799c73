/*
 * Constructors save a process-wide value before changing it and destructors put it back, so nested
 * scopes must end in reverse order.
 */
#include "support/scoped.h"

#include <cstdlib>
#include <filesystem>

namespace tavrin::test {

namespace fs = std::filesystem;

ScopedEnv::ScopedEnv(const char* name, const char* value) : name_(name) {
  // Copied at once, since setenv may invalidate the string getenv returned. A variable that was
  // unset leaves previous_ without a value, which differs from an empty one: it is removed again
  // at the end.
  if (const char* old = std::getenv(name)) previous_ = old;
  if (value) {
    ::setenv(name, value, 1);
  } else {
    ::unsetenv(name);
  }
}

ScopedEnv::~ScopedEnv() {
  if (previous_) {
    ::setenv(name_.c_str(), previous_->c_str(), 1);
  } else {
    ::unsetenv(name_.c_str());
  }
}

ScopedCwd::ScopedCwd(const std::string& dir) : previous_(fs::current_path().string()) {
  fs::current_path(dir);
}

ScopedCwd::~ScopedCwd() {
  fs::current_path(previous_);
}

}  // namespace tavrin::test
