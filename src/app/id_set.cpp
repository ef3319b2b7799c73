/*
 * Linear probing over a power-of-two table: a hash masked to the table size picks the first slot,
 * and a search walks on, wrapping at the end, until it meets the ID or a free slot. Insertion
 * grows the table before it searches, so a free slot is there to end the walk.
 */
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

// Never shrinks. For n = 600, 1200 slots are wanted and 2048 allotted; small sets get 1024.
void IdSet::reserve(std::size_t n) {
  // At most half full: probes stay short.
  const std::size_t want = std::bit_ceil(std::max(kMinSlots, 2 * n));
  if (want > slots_.size()) rehash(want);
}

std::size_t IdSet::slotOf(std::string_view id, std::size_t hash) const {
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.id.data() == nullptr || (slot.hash == hash && slot.id == id)) return i;
  }
}

bool IdSet::insert(std::string_view id) {
  // Must come before the search: growing moves the slots, and an empty table has no valid mask.
  reserve(size_ + 1);
  const std::size_t hash = std::hash<std::string_view>{}(id);
  Slot& slot = slots_[slotOf(id, hash)];
  if (slot.id.data() != nullptr) return false;
  slot = {id, hash};
  ++size_;
  return true;
}

bool IdSet::contains(std::string_view id) const {
  if (slots_.empty()) return false;
  return slots_[slotOf(id, std::hash<std::string_view>{}(id))].id.data() != nullptr;
}

void IdSet::rehash(std::size_t slots) {
  std::vector<Slot> old = std::move(slots_);
  slots_.assign(slots, Slot{});
  const std::size_t mask = slots - 1;
  for (const Slot& slot : old) {
    if (slot.id.data() == nullptr) continue;
    // The IDs are already distinct, so the first free slot will do without comparing.
    std::size_t i = slot.hash & mask;
    while (slots_[i].id.data() != nullptr) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

}  // namespace tavrin::app
