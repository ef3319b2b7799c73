#include "model/rfc3339.h"

#include <gtest/gtest.h>

#include "support/scoped.h"

namespace tavrin {
namespace {

using namespace std::chrono;

TEST(RFC3339, FormatsLocalTimeWithOffsetAndNeededFraction) {
  const TimePoint t = sys_days(2025y / 12 / 31) + 23h + 30min + 5s;
  struct {
    const char* zone;
    TimePoint t;
    const char* want;
  } cases[] = {{"UTC0", t, "2025-12-31T23:30:05Z"},
               {"UTC0", t + 500ms, "2025-12-31T23:30:05.5Z"},
               {"UTC0", t + 1ns, "2025-12-31T23:30:05.000000001Z"},
               {"CST-8", t, "2026-01-01T07:30:05+08:00"},
               {"EST5", t + 123456us, "2025-12-31T18:30:05.123456-05:00"},
               {"IST-5:30", t, "2026-01-01T05:00:05+05:30"},
               {"UTC0", TimePoint{} - 1s, "1969-12-31T23:59:59Z"}};
  for (const auto& c : cases) {
    test::ScopedEnv zone("TZ", c.zone);
    tzset();
    EXPECT_EQ(FormatRFC3339(c.t), c.want) << c.zone;
    EXPECT_EQ(ParseRFC3339(c.want), c.t) << c.want;
  }
  tzset();
}

TEST(RFC3339, ParsesOffsetsAndRejectsMalformedText) {
  const TimePoint t = sys_days(2024y / 2 / 29) + 12h;
  struct {
    const char* text;
    std::optional<TimePoint> want;
  } cases[] = {{"2024-02-29T12:00:00Z", t},
               {"2024-02-29t12:00:00z", t},
               {"2024-02-29T14:30:00+02:30", t},
               {"2024-02-29T11:00:00-01:00", t},
               {"2024-02-29T12:00:00.1234567891Z", t + 123456789ns},
               {"2023-02-29T12:00:00Z", std::nullopt},
               {"2024-02-29 12:00:00Z", std::nullopt},
               {"2024-02-29T12:00:00", std::nullopt},
               {"2024-02-29T24:00:00Z", std::nullopt},
               {"2024-02-29T12:00:60Z", std::nullopt},
               {"2024-02-29T12:00:00.Z", std::nullopt},
               {"2024-02-29T12:00:00+0200", std::nullopt},
               {"2024-02-29T12:00:00Zx", std::nullopt},
               {"24-02-29T12:00:00Z", std::nullopt},
               {"", std::nullopt}};
  for (const auto& c : cases) EXPECT_EQ(ParseRFC3339(c.text), c.want) << c.text;
  // Beyond the clock's range the instant saturates instead of wrapping.
  EXPECT_EQ(ParseRFC3339("0001-01-01T00:00:00Z"), TimePoint::min());
  EXPECT_EQ(ParseRFC3339("9999-12-31T23:59:59Z"), TimePoint::max());
}

}  // namespace
}  // namespace tavrin
