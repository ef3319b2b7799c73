#pragma once
// Version text clean-up shared by the feed parser and the version comparison.

#include <string_view>

#include "model/text.h"

namespace tavrin {

// Release tags are written "v1.2.0" as often as "1.2.0".
inline std::string_view stripVersionPrefix(std::string_view s) {
  while (!s.empty() && (s.front() == 'v' || s.front() == 'V')) s.remove_prefix(1);
  return s;
}

}  // namespace tavrin
