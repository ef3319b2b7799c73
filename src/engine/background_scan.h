#pragma once
// Adding a large tree or a hung network folder must never hold up the interface: the walk runs on
// a thread of its own and hands its files over in chunks, with the count found so far.

#include <chrono>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "engine/scanner.h"

namespace tavrin {

// The files of one add that were not listed, by cause.
struct SkipTally {
  int otherMode = 0;                 // photos that belong to the other list
  std::map<std::string, int> types;  // files of no supported type, by lower-case extension
                                     // without its dot ("" for none)
  std::vector<std::string> missing;  // inputs named that do not exist, as given
  int total() const;
};

struct ScanChunk {
  WorkflowMode mode = ModeCompress;   // the list the files go to, once decided
  bool decided = false;               // false only while a suggested mode is still open
  std::vector<DiscoveredFile> files;  // in walk order, after those of the previous chunk
  int found = 0;                      // photos found so far (of either kind while undecided)
  bool last = false;
  bool stopped = false;  // the last chunk of a walk cut short by Cancel
  SkipTally skipped;     // complete on the last chunk only
};

struct ScanRequest {
  std::vector<std::string> paths;
  WorkflowMode mode = ModeCompress;
  // Lets the files choose the list: restore when there are only JPEG XL files, compress when there
  // are only JPEGs and PNGs, `mode` for a mix or nothing.
  bool suggest = false;
};

// Mode suggestion from the kinds seen in one walk.
WorkflowMode SuggestedMode(bool sawCompress, bool sawRestore, WorkflowMode current);

// The walk itself, on the calling thread: what BackgroundScan runs on its own.
void RunScan(const ScanRequest& request, std::stop_token stop,
             const std::function<void(ScanChunk&&)>& deliver);

class BackgroundScan {
 public:
  // `deliver` runs on the scan's thread, once per chunk, the last chunk last.
  BackgroundScan(ScanRequest request, std::function<void(ScanChunk&&)> deliver);
  // Stops the walk and waits for its thread.
  ~BackgroundScan();
  BackgroundScan(const BackgroundScan&) = delete;
  BackgroundScan& operator=(const BackgroundScan&) = delete;

  // The walk ends soon after; its last chunk says it was stopped.
  void Cancel() { thread_.request_stop(); }
  // For the program's exit: stops the walk without waiting, since a folder on a hung mount may
  // never answer. The thread owns everything it uses; what it still delivers must be safe to drop.
  void Abandon() {
    thread_.request_stop();
    thread_.detach();
  }

  static constexpr std::size_t kChunkFiles = 1000;
  static constexpr std::chrono::milliseconds kChunkInterval{50};

 private:
  std::jthread thread_;
};

}  // namespace tavrin
