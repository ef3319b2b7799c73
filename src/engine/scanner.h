#pragma once
// Turns dropped, picked or command-line paths into the photo files one mode works on.

#include <cstdint>
#include <functional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

#include "model/task.h"
#include "model/temp_names.h"  // kTempMarker: temporaries are never offered as input

namespace tavrin {

struct DiscoveredFile {
  std::string Path;  // absolute, folders resolved: one file has one path however it was named
  std::int64_t Size = 0;
};

// Folders deeper than this below an input are passed over: a loop of bind mounts or a
// pathological tree must not exhaust descriptors or memory.
inline constexpr int kMaxScanDepth = 128;

// Judged on the lower-cased extension of the name alone; any mode but compress means restore.
bool isSupportedForMode(std::string_view path, WorkflowMode mode);

// Which kinds of photo one walk lists: both when the mode is still to be suggested.
struct ScanKinds {
  bool compress = false;
  bool restore = false;
};

struct ScanSink {
  // A file of a kind asked for, the first time its path is seen; kind is the mode it suits.
  std::function<void(DiscoveredFile&& file, WorkflowMode kind)> found;
  // A file named or found that is of no kind asked for (temporaries excepted).
  std::function<void(std::string_view name)> passedOver;
  // An input named that does not exist (or cannot be looked at), as it was given.
  std::function<void(const std::string& input)> missing;
};

// Every input is made absolute against the working folder with its folders resolved (`..`, `.`,
// linked folders), so a file reached by two names is listed once. Folders are walked depth first
// in byte-wise name order, links inside them not followed; unreadable paths are passed over
// silently. Returns early, without a word, once `stop` is requested.
void WalkInputs(const std::vector<std::string>& paths, ScanKinds kinds, std::stop_token stop,
                const ScanSink& sink);

// The files of one mode, in the order found.
std::vector<DiscoveredFile> ScanInputs(const std::vector<std::string>& paths, WorkflowMode mode);

}  // namespace tavrin
