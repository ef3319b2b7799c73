#pragma once
// Removes a file of ours on every way out of a scope, unless it has been moved into place.

#include <unistd.h>

#include <string>
#include <utility>

namespace tavrin {

class ScopedRemove {
 public:
  explicit ScopedRemove(std::string path) : path_(std::move(path)) {}
  ScopedRemove(const ScopedRemove&) = delete;
  ScopedRemove& operator=(const ScopedRemove&) = delete;
  ~ScopedRemove() {
    if (!path_.empty()) ::unlink(path_.c_str());
  }
  // The name is no longer ours (it was renamed away); another task may take it.
  void release() { path_.clear(); }

 private:
  std::string path_;
};

}  // namespace tavrin
