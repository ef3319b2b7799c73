/*
 * Compares size and count texts with fixed strings and, for sizes, with what GLib gives the
 * desktop. The same number goes through FormatBytes and g_format_size, and any difference fails
 * the test. The language tests pass a translator along, since only the word for bytes depends on
 * it.
 */
#include "model/quantities.h"

#include <glib.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "model/i18n.h"

namespace tavrin {
namespace {

// GLib hands over a string the caller must free, so it is copied first. The cast to unsigned suits
// sizes from zero up only; a negative one would turn into a huge number.
std::string desktopSize(std::int64_t n) {
  char* text = g_format_size(static_cast<guint64>(n));
  std::string out = text;
  g_free(text);
  return out;
}

// The file manager's figure for a file is ours: every unit's edges, rounding up into the next
// unit's thousand, and the largest sizes.
TEST(FormatBytes, AgreesWithTheDesktop) {
  // The pairs sit on either side of a rounding step: 999'949 is 999.949 kB and shows as 999.9,
  // while 999'950 already rounds up to 1000.0.
  const std::int64_t sizes[] = {0,
                                1,
                                2,
                                999,
                                1000,
                                1049,
                                1050,
                                1051,
                                218'680,
                                588'700,
                                999'949,
                                999'950,
                                999'999,
                                1'000'000,
                                2'100'000,
                                1'048'576,
                                1'073'741'824,
                                999'999'999'999,
                                4'500'000'000'000,
                                1'234'567'890'123'456,
                                INT64_MAX};
  for (std::int64_t n : sizes) EXPECT_EQ(FormatBytes(n), desktopSize(n)) << n;
  // A fixed text beside the comparison: 218.68 rounds to 218.7, and a no-break space keeps number
  // and unit on one line.
  EXPECT_EQ(FormatBytes(218'680), "218.7\u00a0kB");
  // Negative sizes are shown as zero; this case is kept out of the comparison because desktopSize
  // cannot take it.
  EXPECT_EQ(FormatBytes(-5), "0 bytes");
}

// Plain bytes are a word of the interface language; the decimal units read alike in both.
TEST(FormatBytes, SpeaksTheInterfaceLanguage) {
  // English needs a singular for 1, while Chinese uses one word for both counts.
  const struct {
    const char* lang;
    std::int64_t n;
    const char* want;
  } cases[] = {{"en-US", 11, "11 bytes"},           {"en-US", 1, "1 byte"},
               {"zh-CN", 11, "11 \u5b57\u8282"},    {"zh-CN", 1, "1 \u5b57\u8282"},
               {"zh-CN", 218'680, "218.7\u00a0kB"}, {"en-US", 218'680, "218.7\u00a0kB"}};
  for (const auto& c : cases) {
    Translator tr;
    tr.SetLanguage(c.lang);
    EXPECT_EQ(FormatBytes(c.n, tr), c.want) << c.lang << " " << c.n;
  }
}

// The sign is not counted as a digit, so -999 gets no comma and -1234 gets one. The largest value
// has 19 digits and therefore six commas.
TEST(GroupedCount, GroupsThousands) {
  const struct {
    std::int64_t n;
    const char* want;
  } cases[] = {{0, "0"},          {999, "999"},
               {1000, "1,000"},   {3001, "3,001"},
               {-1234, "-1,234"}, {1234567, "1,234,567"},
               {-999, "-999"},    {INT64_MAX, "9,223,372,036,854,775,807"}};
  for (const auto& c : cases) EXPECT_EQ(GroupedCount(c.n), c.want) << c.n;
}

}  // namespace
}  // namespace tavrin
