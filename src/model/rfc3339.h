#pragma once
// Points in time as RFC 3339 text, the form the settings and statistics files use.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace tavrin {

using TimePoint = std::chrono::system_clock::time_point;

// Local time with the zone offset ("Z" when it is zero) and only the fraction digits needed.
std::string FormatRFC3339(TimePoint t);

// Accepts any offset and 1–9 (or more, truncated) fraction digits. Instants outside the
// clock's range saturate at its ends.
std::optional<TimePoint> ParseRFC3339(std::string_view text);

}  // namespace tavrin
