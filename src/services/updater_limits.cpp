/*
 * Cleans a feed's strings in place, treating links and texts differently. A link that fails a
 * check is emptied as a whole, while a text loses its control characters and is then cut to its
 * limit. BoundFeedStrings applies both, so a caller sees a rejected link as an empty string, not
 * as an error.
 */
#include "services/updater_limits.h"

#include <string>

namespace tavrin {

namespace {

constexpr std::size_t kMaxShortFieldLength = 64;  // versions and dates

bool allowedInLink(unsigned char c) {
  return c > 0x20 && c < 0x7F &&
         std::string_view("\"<>\\^`{|}").find(static_cast<char>(c)) == std::string_view::npos;
}

// Control characters removed (line breaks and tabs too unless keepLines), then at most `limit`
// bytes, never ending inside a UTF-8 sequence.
void bound(std::string& text, std::size_t limit, bool keepLines = false) {
  std::string out;
  out.reserve(std::min(text.size(), limit));
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if ((c < 0x20 || c == 0x7F) && !(keepLines && (c == '\n' || c == '\t'))) continue;
    out += ch;
  }
  if (out.size() > limit) {
    // out[limit] is the first byte to be dropped; while it continues a UTF-8 sequence, the cut
    // moves back. With limit 4, "abc" and a two-byte letter, byte 4 continues byte 3, so "abc"
    // remains.
    std::size_t cut = limit;
    while (cut > 0 && (static_cast<unsigned char>(out[cut]) & 0xC0) == 0x80) --cut;
    out.resize(cut);
  }
  text = std::move(out);
}

}  // namespace

bool IsSafeUpdateLink(std::string_view url) {
  constexpr std::string_view kScheme = "https://";
  if (!url.starts_with(kScheme) || url.size() > kMaxUpdateLinkLength) return false;
  const std::string_view rest = url.substr(kScheme.size());
  if (rest.empty() || rest.front() == '/') return false;  // no host
  for (const char c : rest) {
    if (!allowedInLink(static_cast<unsigned char>(c))) return false;
  }
  return true;
}

void BoundFeedStrings(UpdateInfo& info) {
  for (std::string* link : {&info.DownloadURL, &info.HTMLURL}) {
    if (!IsSafeUpdateLink(*link)) link->clear();
  }
  bound(info.Version, kMaxShortFieldLength);
  bound(info.PublishedAt, kMaxShortFieldLength);
  bound(info.Title, kMaxUpdateTitleLength);
  bound(info.ReleaseNotes, kMaxReleaseNotesLength, true);
}

}  // namespace tavrin
