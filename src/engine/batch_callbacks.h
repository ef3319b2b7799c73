#pragma once
// How a running batch reports back to the one thread that owns the task records.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/source_identity.h"
#include "model/error.h"

namespace tavrin {

// Moves a source to the desktop trash, as long as it is still the file proven (checked just
// before the call; an implementation that hands the work to another thread checks again right
// before it trashes).
using MoveToTrashFunc =
    std::function<Status(const std::string& path, const SourceIdentity& proven)>;

struct BatchCallbacks {
  // Runs the callback on the owning thread, later, one at a time, in posting order; never waits.
  std::function<void(std::function<void()>)> Dispatch;
  // Each optional; each runs inside a dispatched callback.
  std::function<void(int done, int total)> OnProgress;
  // sourceRemoved: the source went to the trash or was deleted after its result was proven.
  std::function<void(const std::string& fileName, std::int64_t sourceSize,
                     std::int64_t compressedSize, bool sourceRemoved)>
      OnRecordSavedStat;
  std::function<void(bool cancelled)> OnFinish;
  // Called on a worker, which waits for it; an implementation that must act on the interface
  // thread hands the work over there itself. Without it the "move to trash" behaviour keeps the
  // source.
  MoveToTrashFunc MoveToTrash;
};

}  // namespace tavrin
