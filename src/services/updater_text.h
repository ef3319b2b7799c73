#pragma once
// Text clean-up shared by the feed parser and the version comparison.

#include <string_view>

namespace tavrin {

inline std::string_view trimSpace(std::string_view s) {
  constexpr std::string_view kSpace = " \t\n\r\v\f";
  const auto first = s.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(kSpace) - first + 1);
}

// Release tags are written "v1.2.0" as often as "1.2.0".
inline std::string_view stripVersionPrefix(std::string_view s) {
  while (!s.empty() && (s.front() == 'v' || s.front() == 'V')) s.remove_prefix(1);
  return s;
}

}  // namespace tavrin
