#pragma once
// Moving a source to the trash is the desktop's work and happens on the interface thread; the
// worker that asks waits for the answer.

#include <functional>
#include <string>

#include "engine/batch_callbacks.h"
#include "model/error.h"
#include "services/thumbnail.h"

namespace tavrin::app {

using TrashFunc = std::function<Status(const std::string& path)>;

// A trash call for workers: `trash` runs through `post` on the interface thread while the caller
// waits, once the source is found still to be the file proven, right before. A request dropped
// before it ran (the program is closing) answers with an error, so the source is kept and the
// worker never waits forever.
MoveToTrashFunc TrashOnInterfaceThread(DispatchFunc post, TrashFunc trash);

}  // namespace tavrin::app
