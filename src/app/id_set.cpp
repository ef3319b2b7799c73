#include "app/id_set.h"

#include <bit>
#include <functional>

namespace tavrin::app {

namespace {
constexpr std::size_t kMinSlots = 1024;
}

void IdSet::clear() {
  slots_.clear();
  size_ = 0;
}

void IdSet::reserve(std::size_t n) {
  // At most half full: probes stay short.
  const std::size_t want = std::bit_ceil(std::max(kMinSlots, 2 * n));
  if (want > slots_.size()) rehash(want);
}

bool IdSet::insert(std::string_view id) {
  reserve(size_ + 1);
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = std::hash<std::string_view>{}(id)&mask;; i = (i + 1) & mask) {
    std::string_view& slot = slots_[i];
    if (slot.data() == nullptr) {
      slot = id;
      ++size_;
      return true;
    }
    if (slot == id) return false;
  }
}

void IdSet::rehash(std::size_t slots) {
  std::vector<std::string_view> old = std::move(slots_);
  slots_.assign(slots, std::string_view());
  const std::size_t mask = slots - 1;
  for (std::string_view id : old) {
    if (id.data() == nullptr) continue;
    std::size_t i = std::hash<std::string_view>{}(id)&mask;
    while (slots_[i].data() != nullptr) i = (i + 1) & mask;
    slots_[i] = id;
  }
}

}  // namespace tavrin::app
