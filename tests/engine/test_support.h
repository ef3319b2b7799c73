#pragma once
// Batch helpers and photos for the engine's tests.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/batch_callbacks.h"
#include "engine/batch_options.h"
#include "engine/callback_queue.h"
#include "model/i18n.h"
#include "model/task.h"
#include "support/files.h"
#include "support/pictures.h"
#include "support/programs.h"
#include "support/scoped.h"

namespace tavrin::test {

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
TaskRef processOne(const std::string& path, WorkflowMode mode, const BatchOptions& settings = {},
                   MoveToTrashFunc trash = nullptr);

const Translator& translator();

// The encoder's output put at `out` (replacing a file there), as the pipeline writes it before
// adding boxes of its own.
Status compressTo(const std::string& source, const std::string& out, int effort = 3);

// A JPEG cut short, which the transcoder refuses, though its pixels (a gradient, the lost part
// flat) would make a lossless JXL smaller than it.
std::string cutJpeg();

// An arithmetic-coded JPEG of a smooth gradient, which the transcoder refuses, though its pixels
// would make a lossless JXL smaller than it.
std::string arithmeticJpeg();

// A PNG whose noisy pixels keep the encoder busy for many seconds at effort 9: a photo whose
// encode a test stops or kills while it is under way.
std::string slowPng();

// Settings that delete a source once its result is proven.
BatchOptions deletingSources();

}  // namespace tavrin::test
