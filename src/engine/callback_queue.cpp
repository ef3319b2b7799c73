/*
 * A mutex-guarded queue that many threads fill and one drains in batches.
 */
#include "engine/callback_queue.h"

namespace tavrin {

void CallbackQueue::Post(std::function<void()> callback) {
  {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(callback));
  }
  ready_.notify_one();
}

int CallbackQueue::RunPending(std::chrono::milliseconds wait) {
  std::deque<std::function<void()>> batch;
  {
    std::unique_lock lock(mutex_);
    ready_.wait_for(lock, wait, [this] { return !queue_.empty(); });
    // Callbacks run after the lock is released, so one may call Post itself; what it adds waits
    // for the next call.
    batch.swap(queue_);
  }
  for (auto& callback : batch) callback();
  return static_cast<int>(batch.size());
}

std::function<void(std::function<void()>)> CallbackQueue::Dispatcher() {
  return [this](std::function<void()> callback) { Post(std::move(callback)); };
}

}  // namespace tavrin
