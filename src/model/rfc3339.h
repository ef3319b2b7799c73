#pragma once
// Points in time as RFC 3339 text, the form the settings and statistics files use.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

using TimePoint = std::chrono::system_clock::time_point;

// A point in time and the text it is written as. One read from a file keeps its text exactly
// (any year 0000-9999, its zone offset, its fraction digits), so it is written back unchanged.
class Timestamp {
 public:
  // 0001-01-01T00:00:00Z: the time of a record that gives none.
  Timestamp();
  // The local time of t, with the zone offset ("Z" when it is zero) and only the fraction digits
  // needed.
  template <typename Duration>
  Timestamp(std::chrono::sys_time<Duration> t)
      : Timestamp(std::chrono::time_point_cast<TimePoint::duration>(t), 0) {}

  // Accepts any offset and 1 or more fraction digits (nanoseconds are kept); nothing else.
  static std::optional<Timestamp> Parse(std::string_view text);

  const std::string& Text() const { return text_; }
  // The instant; one outside the clock's range (about 1678-2261) saturates at its ends.
  TimePoint Instant() const;

  bool operator==(const Timestamp&) const = default;

 private:
  Timestamp(TimePoint t, int);
  Timestamp(std::string text, std::int64_t unixSeconds, std::int32_t nanos);

  std::string text_;
  std::int64_t unixSeconds_ = 0;  // of the instant, in UTC
  std::int32_t nanos_ = 0;
};

}  // namespace tavrin
