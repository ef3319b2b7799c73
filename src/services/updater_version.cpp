// Version numbers of up to four dotted parts, compared part by part.

#include <charconv>

#include "services/updater.h"
#include "services/updater_text.h"

namespace tavrin {

VersionNumbers parseVersion(std::string_view text) {
  std::string_view rest = stripVersionPrefix(trimSpace(text));
  rest = rest.substr(0, rest.find_first_of("-+"));  // pre-release and build suffixes do not count
  VersionNumbers numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::size_t dot = rest.find('.');
    const std::string_view piece = rest.substr(0, dot);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(piece.data(), piece.data() + piece.size(), value);
    const bool whole = ec == std::errc() && end == piece.data() + piece.size() && !piece.empty() &&
                       piece.front() != '-';
    numbers[i] = whole ? value : 0;
    if (dot == std::string_view::npos) break;
    rest.remove_prefix(dot + 1);
  }
  return numbers;
}

bool IsRemoteVersionNewer(std::string_view remote, std::string_view running) {
  return parseVersion(remote) > parseVersion(running);
}

}  // namespace tavrin
