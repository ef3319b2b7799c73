#include "engine/memory_share.h"

#include <algorithm>

#include "engine/picture_size.h"

namespace tavrin {

MemoryShare::Hold::~Hold() {
  if (share_) share_->giveBack(bytes_);
}

std::optional<MemoryShare::Hold> MemoryShare::Take(std::uint64_t bytes, std::stop_token token) {
  bytes = std::min(bytes, total_);
  std::unique_lock lock(mutex_);
  const auto ticket = queue_.insert(queue_.end(), nextTicket_++);
  const bool served = changed_.wait(
      lock, token, [&] { return queue_.begin() == ticket && taken_ + bytes <= total_; });
  queue_.erase(ticket);
  // The next in line may fit beside this one, or may have waited behind one that gave up.
  changed_.notify_all();
  if (!served) return std::nullopt;
  taken_ += bytes;
  return Hold(this, bytes);
}

void MemoryShare::giveBack(std::uint64_t bytes) {
  {
    std::lock_guard lock(mutex_);
    taken_ -= bytes;
  }
  changed_.notify_all();
}

MemoryShare& ProcessMemoryShare() {
  static MemoryShare share(JobMemoryBudget(1));
  return share;
}

}  // namespace tavrin
