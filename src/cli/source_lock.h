#pragma once
// An advisory lock (flock) on a source file while one process works on it, so that two tavrin
// processes over overlapping lists (shards, a rerun started too early) never convert one file
// twice. flock also works across machines on an NFS mount (Linux emulates it there with
// byte-range locks, which need the file open for writing to be exclusive).

#include <string>

#include "model/unique_fd.h"

namespace tavrin::cli {

class SourceLock {
 public:
  enum State {
    Held,      // ours until the object is destroyed
    Busy,      // another process holds it
    Gone,      // the path no longer names a file (moved or removed meanwhile)
    Unguarded  // the file system offers no lock (or the file cannot be opened): work unguarded
  };

  // Never waits. shared: only test that nobody works on the file (for a dry run), and take
  // nothing that would make a real run see it as busy for longer than this call.
  static SourceLock Take(const std::string& path, bool shared = false);

  State state() const { return state_; }
  // Why the file system offers no lock; empty when the file itself could not be opened.
  const std::string& problem() const { return problem_; }

 private:
  SourceLock(State state, UniqueFd fd, std::string problem = {})
      : state_(state), fd_(std::move(fd)), problem_(std::move(problem)) {}

  State state_;
  UniqueFd fd_;  // closing it releases the lock
  std::string problem_;
};

}  // namespace tavrin::cli
