/*
 * Walks the inputs and delivers the files found in chunks, on the calling thread or on one owned
 * by BackgroundScan. The walk's three callbacks feed a Chunker, which holds files back by kind
 * while a suggested mode is open and otherwise queues those of the chosen mode. Finish must come
 * after the walk, since it settles an open mode and sends the one chunk marked last, which carries
 * the skip tally.
 */
#include "engine/background_scan.h"

#include <algorithm>
#include <cstdint>

#include "engine/path_names.h"

namespace tavrin {

namespace {

using Clock = std::chrono::steady_clock;

// Gathers what the walk finds and cuts it into chunks: by count, so one chunk costs the
// interface little, and by time, so the count it shows keeps moving on a slow folder.
class Chunker {
 public:
  Chunker(const ScanRequest& request, const std::function<void(ScanChunk&&)>& deliver)
      : mode_(request.mode), decided_(!request.suggest), deliver_(deliver) {}

  void Found(DiscoveredFile&& file, WorkflowMode kind) {
    if (decided_) {
      take(std::move(file), kind);
    } else {
      ++found_;
      (kind == ModeCompress ? compress_ : restore_).push_back(std::move(file));
      // Once both kinds are seen no later file can change the suggestion, so the choice need not
      // wait for the end of the walk.
      if (!compress_.empty() && !restore_.empty()) decide();
    }
    // While undecided, pending_ stays empty, so only the interval triggers a send: a chunk without
    // files that still carries the growing count.
    if (pending_.size() >= BackgroundScan::kChunkFiles ||
        Clock::now() - lastSent_ >= BackgroundScan::kChunkInterval)
      send(false, false);
  }

  void PassedOver(std::string_view name) {
    if (isSupportedForMode(name, ModeCompress) || isSupportedForMode(name, ModeRestore)) {
      ++skipped_.otherMode;
      return;
    }
    std::string ext(LowerExtension(name));
    // The extension comes with its dot, which the tally's keys leave out; a name without one is
    // counted under "".
    if (!ext.empty()) ext.erase(0, 1);
    ++skipped_.types[ext];
  }

  void Missing(const std::string& input) { skipped_.missing.push_back(input); }

  void Finish(bool stopped) {
    // Still undecided here means that at most one kind was found.
    if (!decided_) decide();
    // Everything held back while undecided goes out in chunks of the usual size.
    while (pending_.size() > BackgroundScan::kChunkFiles)
      send(false, false, BackgroundScan::kChunkFiles);
    send(true, stopped);
  }

 private:
  void take(DiscoveredFile&& file, WorkflowMode kind) {
    if (kind != mode_) {
      ++skipped_.otherMode;
      return;
    }
    ++found_;
    pending_.push_back(std::move(file));
  }

  // The count can fall here: with 30 JPEGs held and mode compress, a first JXL makes found_ 31,
  // then this sets it to 30 and adds 1 to otherMode.
  void decide() {
    mode_ = SuggestedMode(!compress_.empty(), !restore_.empty(), mode_);
    decided_ = true;
    std::vector<DiscoveredFile>& kept = mode_ == ModeCompress ? compress_ : restore_;
    const std::vector<DiscoveredFile>& other = mode_ == ModeCompress ? restore_ : compress_;
    skipped_.otherMode += static_cast<int>(other.size());
    found_ = static_cast<int>(kept.size());
    pending_ = std::move(kept);
    compress_.clear();
    restore_.clear();
    sentFrom_ = 0;
  }

  // Sends up to `limit` pending files, or all of them.
  void send(bool last, bool stopped, std::size_t limit = SIZE_MAX) {
    ScanChunk chunk;
    chunk.mode = mode_;
    chunk.decided = decided_;
    chunk.found = found_;
    chunk.last = last;
    chunk.stopped = stopped;
    const std::size_t n = std::min(limit, pending_.size() - sentFrom_);
    chunk.files.assign(std::make_move_iterator(pending_.begin() + sentFrom_),
                       std::make_move_iterator(pending_.begin() + sentFrom_ + n));
    // Sent entries stay in place as moved-from shells behind this index, which saves shifting the
    // rest forward for each chunk.
    sentFrom_ += n;
    if (sentFrom_ == pending_.size()) {
      pending_.clear();
      sentFrom_ = 0;
    }
    if (last) chunk.skipped = std::move(skipped_);
    lastSent_ = Clock::now();
    deliver_(std::move(chunk));
  }

  WorkflowMode mode_;
  bool decided_;
  // Only a reference, so the function must outlive the Chunker; RunScan keeps its Chunker local
  // for that.
  const std::function<void(ScanChunk&&)>& deliver_;
  std::vector<DiscoveredFile> compress_, restore_;  // held back while undecided
  std::vector<DiscoveredFile> pending_;
  std::size_t sentFrom_ = 0;
  int found_ = 0;
  SkipTally skipped_;
  Clock::time_point lastSent_ = Clock::now();
};

}  // namespace

int SkipTally::total() const {
  int n = otherMode + static_cast<int>(missing.size());
  for (const auto& [ext, count] : types) n += count;
  return n;
}

WorkflowMode SuggestedMode(bool sawCompress, bool sawRestore, WorkflowMode current) {
  if (sawRestore && !sawCompress) return ModeRestore;
  if (sawCompress && !sawRestore) return ModeCompress;
  return current;
}

void RunScan(const ScanRequest& request, std::stop_token stop,
             const std::function<void(ScanChunk&&)>& deliver) {
  Chunker chunker(request, deliver);
  const bool compress = request.mode == ModeCompress;
  const ScanKinds kinds{.compress = request.suggest || compress,
                        .restore = request.suggest || !compress};
  const ScanSink sink{
      .found = [&](DiscoveredFile&& f, WorkflowMode kind) { chunker.Found(std::move(f), kind); },
      .passedOver = [&](std::string_view name) { chunker.PassedOver(name); },
      .missing = [&](const std::string& input) { chunker.Missing(input); }};
  WalkInputs(request.paths, kinds, stop, sink);
  // Runs after a stop too, so files gathered before it are still delivered.
  chunker.Finish(stop.stop_requested());
}

// The thread's closure takes over both the request and the callback, so a detached walk does not
// depend on this object.
BackgroundScan::BackgroundScan(ScanRequest request, std::function<void(ScanChunk&&)> deliver)
    : thread_([request = std::move(request), deliver = std::move(deliver)](std::stop_token stop) {
        RunScan(request, std::move(stop), deliver);
      }) {}

// The jthread member requests the stop and joins; after Abandon it holds no thread, so nothing is
// waited for.
BackgroundScan::~BackgroundScan() = default;

}  // namespace tavrin
