#pragma once
// How a running batch reports back to the one thread that owns the task records.

#include <cstdint>
#include <functional>
#include <string>

#include "model/error.h"

namespace tavrin {

struct BatchCallbacks {
  // Runs the callback on the owning thread, later, one at a time, in posting order; never waits.
  std::function<void(std::function<void()>)> Dispatch;
  // Each optional; each runs inside a dispatched callback.
  std::function<void(int done, int total)> OnProgress;
  std::function<void(const std::string& fileName, std::int64_t sourceSize,
                     std::int64_t compressedSize)>
      OnRecordSavedStat;
  std::function<void(bool cancelled)> OnFinish;
  // Moves a source to the desktop trash. Called on a worker, which waits for it; an implementation
  // that must act on the interface thread hands the work over there itself. Without it the
  // "move to trash" behaviour keeps the source.
  std::function<Status(const std::string& path)> MoveToTrash;
};

}  // namespace tavrin
