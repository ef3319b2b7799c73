#pragma once
// What an update feed may put in front of the user: links over https only, and texts of bounded
// length without control characters. A feed is fetched from the network; it is not trusted.

#include <string_view>

#include "services/updater.h"

namespace tavrin {

inline constexpr std::size_t kMaxUpdateLinkLength = 2048;
inline constexpr std::size_t kMaxUpdateTitleLength = 200;
inline constexpr std::size_t kMaxReleaseNotesLength = 20000;

// "https://" and a host, at most kMaxUpdateLinkLength characters, each a printable ASCII character
// that a URL may hold unescaped (no blank, quote, angle bracket, backslash and the like).
bool IsSafeUpdateLink(std::string_view url);

// Drops links that are not safe and cuts texts to their limits (at a character boundary) after
// removing control characters; release notes keep their line breaks and tabs.
void BoundFeedStrings(UpdateInfo& info);

}  // namespace tavrin
