#pragma once
// What the desktop notification says when a batch ends while the window is in the back:
//   "Compression finished" / "12 photos compressed, 4.1 MB saved\n2 failed"

#include <string>
#include <vector>

#include "model/i18n.h"
#include "model/task.h"

namespace tavrin::app {

struct BatchNotice {
  std::string title;
  std::string body;
};

// The tasks the batch took on, as it ended; rows of earlier batches are not its figures.
BatchNotice SummarizeBatch(const Translator& tr, WorkflowMode mode,
                           const std::vector<TaskRef>& tasks);

}  // namespace tavrin::app
