#pragma once
// The memory the jobs of this process share for their pictures. Each job takes what its picture
// needs before decoding or encoding it and waits, in turn, while the others hold too much: small
// photos run side by side, a huge one runs alone instead of being refused for the share one of
// several jobs would have.

#include <condition_variable>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <stop_token>

namespace tavrin {

class MemoryShare {
 public:
  explicit MemoryShare(std::uint64_t totalBytes) : total_(totalBytes) {}
  MemoryShare(const MemoryShare&) = delete;
  MemoryShare& operator=(const MemoryShare&) = delete;

  // Bytes taken, given back when it ends.
  class Hold {
   public:
    Hold(Hold&& other) noexcept : share_(other.share_), bytes_(other.bytes_) {
      other.share_ = nullptr;
    }
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;
    Hold& operator=(Hold&&) = delete;
    ~Hold();

   private:
    friend class MemoryShare;
    Hold(MemoryShare* share, std::uint64_t bytes) : share_(share), bytes_(bytes) {}
    MemoryShare* share_;
    std::uint64_t bytes_;
  };

  // Waits until `bytes` (at most the total) are free and every earlier request is served; none
  // when the token stops first.
  std::optional<Hold> Take(std::uint64_t bytes, std::stop_token token);

  std::uint64_t total() const { return total_; }

 private:
  void giveBack(std::uint64_t bytes);

  const std::uint64_t total_;
  std::mutex mutex_;
  std::condition_variable_any changed_;
  std::uint64_t taken_ = 0;
  std::list<std::uint64_t> queue_;  // tickets of the requests waiting, oldest first
  std::uint64_t nextTicket_ = 0;
};

// This process's share: half of the machine's memory (JobMemoryBudget with one job).
MemoryShare& ProcessMemoryShare();

}  // namespace tavrin
