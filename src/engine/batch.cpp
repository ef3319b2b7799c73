#include "engine/batch.h"

#include <malloc.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <new>
#include <set>
#include <thread>
#include <utility>

#include "engine/path_names.h"
#include "engine/pipeline.h"
#include "model/temp_names.h"

namespace tavrin {

namespace {

void postProcessing(const BatchCallbacks& callbacks, const TaskRef& item) {
  callbacks.Dispatch([item] {
    item->Status = StatusProcessing;
    item->Note = NoteNone;
    item->Failure = FailureReason::Unknown;
    item->ErrorMessage.clear();
  });
}

// A fault thrown while working on one file (an allocation refused, a bound broken inside a
// library) fails that file, never the batch: unwinding has removed its temporary on the way.
void runStep(const ItemStep& step, const std::stop_token& token, const TaskRef& item,
             const BatchCallbacks& callbacks) {
  Error failure;
  try {
    step(token, item);
    return;
  } catch (const std::bad_alloc&) {
    failure = Fail("out of memory while working on this file", FailureReason::TooLarge);
  } catch (const std::exception& e) {
    failure = Fail(std::string("internal fault while working on this file: ") + e.what());
  }
  callbacks.Dispatch([item, failure = std::move(failure)] {
    item->Status = StatusFailed;
    item->Note = NoteNone;
    item->Failure = failure.reason;
    item->ErrorMessage = failure.message;
  });
}

// Workers keep the big buffers of one photo for the next instead of mapping and faulting them in
// afresh: freed memory stays in the process while a batch runs (given back when it ends).
void keepFreedMemory() {
  static std::once_flag once;
  std::call_once(once, [] {
    ::mallopt(M_MMAP_THRESHOLD, 32 << 20);  // the most the allocator takes
    ::mallopt(M_TRIM_THRESHOLD, 512 << 20);
  });
}

}  // namespace

void RunBatch(std::stop_token token, const std::vector<TaskRef>& items, const BatchOptions& options,
              BatchCallbacks callbacks) {
  const ItemStep step = [&](const std::stop_token& stop, const TaskRef& item) {
    processSingleItem(stop, item, callbacks, options);
  };
  RunBatch(std::move(token), items, options, callbacks, step);
}

void RunBatch(std::stop_token token, const std::vector<TaskRef>& items, const BatchOptions& options,
              BatchCallbacks callbacks, const ItemStep& step, StaleTemps staleTemps) {
  std::vector<TaskRef> pending;
  for (const TaskRef& item : items) {
    if (item->Status == StatusPending) pending.push_back(item);
  }
  // Temporaries of an earlier run that was killed before it could remove them.
  if (staleTemps == StaleTemps::Remove && !pending.empty() && !token.stop_requested()) {
    std::set<std::string> folders;
    for (const TaskRef& item : pending) folders.insert(FolderOf(item->FilePath));
    for (const std::string& folder : folders) RemoveStaleTempFiles(folder);
  }
  RunEach(std::move(token), pending, options.jobs, callbacks,
          [&](const std::stop_token& stop, const TaskRef& item) {
            postProcessing(callbacks, item);
            runStep(step, stop, item, callbacks);
          });
}

void RunEach(std::stop_token token, const std::vector<TaskRef>& items, int workers,
             const BatchCallbacks& callbacks, const ItemStep& step) {
  const int total = static_cast<int>(items.size());
  if (total == 0 || token.stop_requested()) {
    if (callbacks.Dispatch && callbacks.OnFinish) {
      callbacks.Dispatch(
          [onFinish = callbacks.OnFinish, cancelled = total > 0] { onFinish(cancelled); });
    }
    return;
  }
  // A fixed pool taking tasks in list order; a task no worker took before the stop is left as
  // it was.
  std::atomic<int> next{0};
  std::mutex progressMutex;  // keeps the posted counts in the order they are counted
  int done = 0;
  auto worker = [&] {
    while (!token.stop_requested()) {
      const int index = next.fetch_add(1);
      if (index >= total) return;
      step(token, items[static_cast<std::size_t>(index)]);
      std::lock_guard lock(progressMutex);
      const int n = ++done;
      if (callbacks.OnProgress) {
        callbacks.Dispatch([onProgress = callbacks.OnProgress, n, total] { onProgress(n, total); });
      }
    }
  };
  keepFreedMemory();
  {
    std::vector<std::jthread> pool;
    for (int i = 0; i < std::min(total, std::max(1, workers)); ++i) pool.emplace_back(worker);
  }
  ::malloc_trim(0);
  const bool cancelled = token.stop_requested();
  if (callbacks.OnFinish) {
    callbacks.Dispatch([onFinish = callbacks.OnFinish, cancelled] { onFinish(cancelled); });
  }
}

}  // namespace tavrin
