#pragma once
// The read-only message tables behind the Translator.

#include <string>
#include <string_view>
#include <unordered_map>

namespace tavrin {

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
using MessageTable = std::unordered_map<std::string, std::string, StringHash, std::equal_to<>>;

struct Catalogue {
  MessageTable english, chinese;  // same keys
};

// Built on first use and never changed afterwards.
const Catalogue& MessageCatalogue();

}  // namespace tavrin
