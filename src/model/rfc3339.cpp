/*
 * Converts between clock instants and RFC 3339 text. A Timestamp holds its text beside the seconds
 * and nanoseconds since the Unix epoch, and the code that builds one must make them agree. Parse
 * works the numbers out of the text and keeps the text verbatim; a clock time goes the other way,
 * through formatLocal. Equality compares the text too, so one instant written with two offsets
 * gives two unequal values.
 */
#include "model/rfc3339.h"

#include <cstdio>
#include <ctime>
#include <limits>

namespace tavrin {

namespace {

constexpr std::string_view kZeroTime = "0001-01-01T00:00:00Z";
constexpr std::int64_t kZeroTimeSeconds = -62135596800;  // 0001-01-01T00:00:00Z

std::string formatLocal(TimePoint t) {
  using namespace std::chrono;
  // Rounding down keeps nanos within 0 to 999,999,999 before 1970 too: -0.25 s becomes second -1
  // and 750,000,000 ns.
  const auto secs = floor<seconds>(t);
  const long long nanos = duration_cast<nanoseconds>(t - secs).count();
  const std::time_t tt = static_cast<std::time_t>(secs.time_since_epoch().count());
  std::tm tm{};
  if (!localtime_r(&tt, &tm)) gmtime_r(&tt, &tm);
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d", tm.tm_year + 1900,
                        tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec);
  std::string out(buf, n);
  if (nanos > 0) {
    n = std::snprintf(buf, sizeof buf, ".%09lld", nanos);
    while (buf[n - 1] == '0') --n;
    out.append(buf, n);
  }
  const long offset = tm.tm_gmtoff;
  if (offset == 0) return out + "Z";
  const long minutes = (offset < 0 ? -offset : offset) / 60;
  std::snprintf(buf, sizeof buf, "%c%02ld:%02ld", offset < 0 ? '-' : '+', minutes / 60,
                minutes % 60);
  return out + buf;
}

// Reads exactly `count` digits at pos; -1 when they are not all digits.
int digitsAt(std::string_view s, std::size_t pos, std::size_t count) {
  // This check lets Parse probe fixed positions in a text of any length.
  if (pos + count > s.size()) return -1;
  int v = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

bool charAt(std::string_view s, std::size_t pos, char a, char b = 0) {
  return pos < s.size() && (s[pos] == a || (b && s[pos] == b));
}

}  // namespace

Timestamp::Timestamp() : text_(kZeroTime), unixSeconds_(kZeroTimeSeconds) {}

Timestamp::Timestamp(TimePoint t, int) : text_(formatLocal(t)) {
  using namespace std::chrono;
  const auto secs = floor<seconds>(t);
  unixSeconds_ = secs.time_since_epoch().count();
  nanos_ = static_cast<std::int32_t>(duration_cast<nanoseconds>(t - secs).count());
}

Timestamp::Timestamp(std::string text, std::int64_t unixSeconds, std::int32_t nanos)
    : text_(std::move(text)), unixSeconds_(unixSeconds), nanos_(nanos) {}

std::optional<Timestamp> Timestamp::Parse(std::string_view s) {
  using namespace std::chrono;
  const int y = digitsAt(s, 0, 4), mo = digitsAt(s, 5, 2), d = digitsAt(s, 8, 2);
  const int h = digitsAt(s, 11, 2), mi = digitsAt(s, 14, 2), sec = digitsAt(s, 17, 2);
  if (y < 0 || mo < 0 || d < 0 || h < 0 || mi < 0 || sec < 0 || !charAt(s, 4, '-') ||
      !charAt(s, 7, '-') || !charAt(s, 10, 'T', 't') || !charAt(s, 13, ':') ||
      !charAt(s, 16, ':')) {
    return std::nullopt;
  }
  const year_month_day date{year{y}, month{static_cast<unsigned>(mo)},
                            day{static_cast<unsigned>(d)}};
  if (!date.ok() || h > 23 || mi > 59 || sec > 59) return std::nullopt;

  std::size_t pos = 19;
  std::int32_t nanos = 0;
  if (charAt(s, pos, '.')) {
    std::size_t digits = 0;
    for (++pos; pos < s.size() && s[pos] >= '0' && s[pos] <= '9'; ++pos, ++digits) {
      // Digits after the ninth are counted but dropped, so the fraction is cut, not rounded, and
      // fits 32 bits.
      if (digits < 9) nanos = nanos * 10 + (s[pos] - '0');
    }
    if (digits == 0) return std::nullopt;
    // ".25" was read as 25 with two digits; seven more factors of ten make it 250,000,000 ns.
    for (; digits < 9; ++digits) nanos *= 10;
  }
  std::int64_t offset = 0;
  if (charAt(s, pos, 'Z', 'z')) {
    ++pos;
  } else if (charAt(s, pos, '+', '-')) {
    const int oh = digitsAt(s, pos + 1, 2), om = digitsAt(s, pos + 4, 2);
    if (oh < 0 || om < 0 || oh > 23 || om > 59 || !charAt(s, pos + 3, ':')) return std::nullopt;
    offset = (oh * 60LL + om) * 60 * (s[pos] == '-' ? -1 : 1);
    pos += 6;
  } else {
    return std::nullopt;
  }
  if (pos != s.size()) return std::nullopt;
  // The offset says how far local time is ahead of UTC, so it is subtracted:
  // 1970-01-01T01:00:00+01:00 gives 3600 - 3600 = 0.
  const std::int64_t secs =
      sys_days(date).time_since_epoch().count() * 86400LL + h * 3600LL + mi * 60LL + sec - offset;
  return Timestamp(std::string(s), secs, nanos);
}

TimePoint Timestamp::Instant() const {
  using namespace std::chrono;
  // One second of margin at each end leaves room for adding nanos without overflow. The default
  // time of year 1 lies below the range of a 64-bit nanosecond clock and gives its minimum.
  constexpr std::int64_t limit = std::numeric_limits<TimePoint::rep>::max() / 1000000000LL - 1;
  if (unixSeconds_ > limit) return TimePoint::max();
  if (unixSeconds_ < -limit) return TimePoint::min();
  return TimePoint(duration_cast<TimePoint::duration>(seconds(unixSeconds_) + nanoseconds(nanos_)));
}

}  // namespace tavrin
