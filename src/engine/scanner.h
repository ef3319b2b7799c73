#pragma once
// Turns dropped, picked or command-line paths into the photo files one mode works on.

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/task.h"
#include "model/temp_names.h"  // kTempMarker: temporaries are never offered as input

namespace tavrin {

struct DiscoveredFile {
  std::string Path;  // cleaned
  std::int64_t Size = 0;
};

// Judged on the lower-cased extension of the name alone; any mode but compress means restore.
bool isSupportedForMode(std::string_view path, WorkflowMode mode);

// Folders are walked depth first in byte-wise name order, links not followed; the order found is
// kept and an exact cleaned path is listed once. Unreadable paths are passed over silently.
std::vector<DiscoveredFile> ScanInputs(const std::vector<std::string>& paths, WorkflowMode mode);

// How many files of the paths suit compression (first) and restoration (second); no duplicate test.
std::pair<int, int> DetectSuggestedMode(const std::vector<std::string>& paths);

}  // namespace tavrin
