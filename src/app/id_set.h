#pragma once
// The IDs of a task list, as views into its records, in one flat open-addressed table: a list
// of a hundred thousand costs no allocation per entry to build, grow or drop, so adding a large
// folder never stalls a frame on it.

#include <cstddef>
#include <string_view>
#include <vector>

namespace tavrin::app {

class IdSet {
 public:
  void clear();
  // Room for n IDs without growing.
  void reserve(std::size_t n);
  // False when the ID is in the set already; otherwise it is now. The viewed text must outlive
  // the set.
  bool insert(std::string_view id);
  bool contains(std::string_view id) const;
  std::size_t size() const { return size_; }

 private:
  struct Slot {
    std::string_view id;   // a default view (null data) marks a free slot
    std::size_t hash = 0;  // kept so that growing never reads the IDs' text again
  };
  // The slot holding the ID, or the free one where it would go.
  std::size_t slotOf(std::string_view id, std::size_t hash) const;
  void rehash(std::size_t slots);

  std::vector<Slot> slots_;
  std::size_t size_ = 0;
};

}  // namespace tavrin::app
