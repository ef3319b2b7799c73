/*
 * Checks the conversion between instants and RFC 3339 text in both directions. Formatting follows
 * the process's TZ variable, so those cases set it and call tzset before they convert. A parsed
 * value carries its text beside its instant, and the two may part: the text stays as written even
 * where the instant is clamped.
 */
#include "model/rfc3339.h"

#include <gtest/gtest.h>

#include "support/scoped.h"

namespace tavrin {
namespace {

using namespace std::chrono;

TEST(RFC3339, FormatsLocalTimeWithOffsetAndNeededFraction) {
  // Half an hour before the UTC new year, so an offset can move day, month and year together.
  // POSIX zone strings count west as positive: CST-8 means +08:00 and gives 07:30:05 on 1 January
  // 2026.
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
    EXPECT_EQ(Timestamp(c.t).Text(), c.want) << c.zone;
    EXPECT_EQ(Timestamp::Parse(c.want)->Instant(), c.t) << c.want;
  }
  // Runs once the loop's last guard is gone, so the C library drops the last case's zone.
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
  for (const auto& c : cases) {
    const std::optional<Timestamp> parsed = Timestamp::Parse(c.text);
    EXPECT_EQ(parsed ? std::optional(parsed->Instant()) : std::nullopt, c.want) << c.text;
    if (parsed) {
      // Nine fraction digits reach the instant, yet the text keeps the tenth, as it keeps a
      // lower-case t and z.
      EXPECT_EQ(parsed->Text(), c.text);
    }
  }
}

TEST(RFC3339, TextIsKeptExactlyAndOnlyTheInstantSaturates) {
  const struct {
    const char* text;
    // With nanosecond ticks the years 1, 1600 and 9999 are out of range and clamp to the nearer
    // end.
    TimePoint instant;
  } cases[] = {
      {"0001-01-01T00:00:00Z", TimePoint::min()},
      {"1600-06-30T12:00:00.5-03:30", TimePoint::min()},
      {"9999-12-31T23:59:59.999999999+14:00", TimePoint::max()},
      {"2025-03-04T08:06:07.120000+03:00", sys_days(2025y / 3 / 4) + 5h + 6min + 7s + 120ms},
  };
  for (const auto& c : cases) {
    const std::optional<Timestamp> t = Timestamp::Parse(c.text);
    ASSERT_TRUE(t) << c.text;
    EXPECT_EQ(t->Text(), c.text);
    EXPECT_EQ(t->Instant(), c.instant) << c.text;
  }
  EXPECT_EQ(Timestamp().Text(), "0001-01-01T00:00:00Z");  // a record that gives no time
}

}  // namespace
}  // namespace tavrin
