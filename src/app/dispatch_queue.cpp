#include "app/dispatch_queue.h"

namespace tavrin::app {

DispatchQueue::DispatchQueue() : owner_(std::this_thread::get_id()) {}

void DispatchQueue::Post(std::function<void()> callback) {
  {
    std::unique_lock lock(mutex_);
    if (closed_) return;
    if (desktop_ == nullptr && std::this_thread::get_id() == owner_) {
      lock.unlock();
      callback();
      return;
    }
    queue_.push_back(std::move(callback));
    if (desktop_ != nullptr) wakeMainLoopLocked();
  }
  ready_.notify_all();
}

void DispatchQueue::Attach(Desktop* desktop) {
  std::lock_guard lock(mutex_);
  desktop_ = closed_ ? nullptr : desktop;
  if (desktop_ != nullptr && !queue_.empty()) wakeMainLoopLocked();
}

void DispatchQueue::wakeMainLoopLocked() {
  if (wakePosted_) return;
  wakePosted_ = true;
  // The desktop's Post never runs the callback inside the call, so holding the lock is safe.
  desktop_->Post([self = weak_from_this()] {
    if (auto queue = self.lock()) queue->runFromMainLoop();
  });
}

int DispatchQueue::RunQueued() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(mutex_);
    batch.swap(queue_);
    wakePosted_ = false;
  }
  int ran = 0;
  for (std::function<void()>& callback : batch) {
    {
      std::lock_guard lock(mutex_);
      if (closed_) break;
    }
    callback();
    ++ran;
  }
  return ran;
}

int DispatchQueue::runFor(std::chrono::steady_clock::duration budget) {
  const auto deadline = std::chrono::steady_clock::now() + budget;
  {
    std::lock_guard lock(mutex_);
    wakePosted_ = false;
  }
  int ran = 0;
  do {
    std::function<void()> callback;
    {
      std::lock_guard lock(mutex_);
      if (closed_ || queue_.empty()) break;
      callback = std::move(queue_.front());
      queue_.pop_front();
    }
    callback();
    ++ran;
  } while (std::chrono::steady_clock::now() < deadline);
  return ran;
}

void DispatchQueue::runFromMainLoop() {
  // A callback that spins a nested main loop must not run later posts before earlier ones: the
  // nested wake-up does nothing and the outer run asks for another one when it is done.
  if (running_) {
    std::lock_guard lock(mutex_);
    wakePosted_ = false;
    return;
  }
  running_ = true;
  const int ran = runFor(kWakeBudget);
  running_ = false;
  std::lock_guard lock(mutex_);
  if (desktop_ == nullptr) return;
  if (!queue_.empty()) wakeMainLoopLocked();
  if (ran > 0) desktop_->RequestFrame();
}

void DispatchQueue::WaitForWork(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock lock(mutex_);
  ready_.wait_until(lock, deadline, [this] { return !queue_.empty() || closed_; });
}

void DispatchQueue::Close() {
  std::deque<std::function<void()>> dropped;
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
    desktop_ = nullptr;
    dropped.swap(queue_);
  }
  ready_.notify_all();
}

}  // namespace tavrin::app
