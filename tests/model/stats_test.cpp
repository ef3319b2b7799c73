/*
 * Checks the compression statistics: reading and writing their file, adding results, and the
 * figures derived for display. A result passes through RecordCompression, which updates the record
 * in memory and writes it out, so tests compare the record they hold with a fresh LoadStats. Tests
 * that touch the file use the isolated config folder, while the derived figures are computed on
 * records built in memory. A file that cannot be decoded loads as empty, and it is moved aside
 * before the next write can replace it.
 */
#include "model/stats.h"

#include <gtest/gtest.h>

#include <clocale>
#include <filesystem>
#include <vector>

#include "isolated_config.h"
#include "model/i18n.h"
#include "model/settings.h"
#include "support/files.h"

namespace tavrin {

// Shows the recent list by its length alone, so two records that differ inside an entry print the
// same.
void PrintTo(const StatsData& s, std::ostream* os) {
  *os << "{saved " << s.SavedBytes << ", freed " << s.FreedBytes << ", kept " << s.KeptOriginalBytes
      << ", original " << s.TotalOriginalBytes << ", count " << s.ProcessedCount << ", recent "
      << s.RecentList.size() << "}";
}

namespace {

using namespace std::chrono;

using StatsStore = test::IsolatedConfig;

// The recent list stays empty and no kept originals are counted.
StatsData Totals(std::int64_t saved, std::int64_t original, std::int64_t count) {
  StatsData s;
  // As a file of an earlier version reads: every saving counted as freed.
  s.SavedBytes = s.FreedBytes = saved, s.TotalOriginalBytes = original, s.ProcessedCount = count;
  return s;
}

TEST_F(StatsStore, NoFileGivesEmptyStatistics) {
  const StatsData s = LoadStats();
  EXPECT_EQ(s, StatsData{});
  EXPECT_EQ(StatsFilePath(), SettingsDir() + "/stats.json");
  EXPECT_EQ(s.FormattedFreedSpace(Translator{}),
            std::make_pair(std::string("0"), std::string("bytes")));
  EXPECT_EQ(s.AverageSavingsPercent(), "0.0%");
  EXPECT_EQ(s.AverageSavedPerPhoto(Translator{}), "0 bytes");
  // With nothing recorded there is no total to divide by, so the ratio takes a fixed middle value.
  EXPECT_EQ(s.CompressedRatio(), 0.5f);
  EXPECT_EQ(s.EquivalentPhotosCount(), 0);
}

TEST_F(StatsStore, LoadReadsCurrentAndLegacyKeys) {
  struct {
    // The old TotalSavedBytes fills in when the current key gave nothing: 0 with 500 reads as 500,
    // but 100 with 500 stays 100. A negative old value is not taken, so -1 beats -5. Where
    // freedBytes is absent, the saved total counts as freed too.
    const char* json;
    // An empty record marks a file refused as a whole. One wrong type in a current key does that,
    // even deep inside a recent entry, whereas a wrong type under an old key leaves the current
    // values standing.
    StatsData want;
  } cases[] = {
      {R"({"savedBytes": 5, "totalOriginalBytes": 20, "processedCount": 2})", Totals(5, 20, 2)},
      {R"({"TotalSavedBytes": 7, "TotalOriginalBytes": 30, "ProcessedCount": 3})",
       Totals(7, 30, 3)},
      {R"({"savedBytes": 0, "TotalSavedBytes": 500})", Totals(500, 0, 0)},
      {R"({"savedBytes": 100, "TotalSavedBytes": 500})", Totals(100, 0, 0)},
      {R"({"TotalSavedBytes": -5, "savedBytes": -1})", Totals(-1, 0, 0)},
      {R"({"SAVEDBYTES": 9, "recentList": null})", Totals(9, 0, 0)},
      {R"({"savedBytes": 9, "TotalSavedBytes": "x"})", Totals(9, 0, 0)},
      {R"({"savedBytes": "9"})", {}},
      {R"({"savedBytes": 9, "recentList": {}})", {}},
      {R"({"savedBytes": 9, "recentList": [{"savedBytes": 1.5}]})", {}},
      {R"({"savedBytes": 9, "recentList": [{"compressedTime": "now"}]})", {}},
      {"{", {}},
  };
  for (const auto& c : cases) {
    WriteConfig("stats.json", c.json);
    EXPECT_EQ(LoadStats(), c.want) << c.json;
  }
}

TEST_F(StatsStore, RecordCompressionCountsEverySourceAndSavesOnlyRealGains) {
  struct {
    // A result of equal or larger size saves nothing rather than a negative amount. A compressed
    // size of 0 also saves nothing; taken at face value it would have saved all 1000 bytes.
    std::int64_t source, compressed, saved;
  } cases[] = {{1000000, 800000, 200000}, {1000, 1000, 0}, {1000, 1200, 0}, {1000, 0, 0}};
  for (const auto& c : cases) {
    // Totals start above zero so that adding can be told from overwriting: the first case must
    // reach 10 + 200000.
    StatsData s = Totals(10, 100, 1);
    RecordCompression(s, "a.jpg", c.source, c.compressed);
    EXPECT_EQ(s.SavedBytes, 10 + c.saved) << c.compressed;
    EXPECT_EQ(s.TotalOriginalBytes, 100 + c.source);
    EXPECT_EQ(s.ProcessedCount, 2);
    ASSERT_EQ(s.RecentList.size(), 1u);
    EXPECT_EQ(s.RecentList[0].FileName, "a.jpg");
    EXPECT_EQ(s.RecentList[0].SavedBytes, c.saved);
    EXPECT_EQ(s.RecentList[0].OriginalBytes, c.source);
    EXPECT_EQ(LoadStats(), s) << "saved at once";
  }
}

TEST_F(StatsStore, RecentListKeepsTheNewestFifty) {
  StatsData s;
  // New entries go in at the front, so the 51st push drops 1.jpg from the back. The totals do not
  // shrink with the list: they still cover all 51 files, 51 × 50 = 2550 bytes.
  for (int i = 1; i <= 51; ++i) RecordCompression(s, std::to_string(i) + ".jpg", 100, 50);
  ASSERT_EQ(s.RecentList.size(), 50u);
  EXPECT_EQ(s.RecentList.front().FileName, "51.jpg");
  EXPECT_EQ(s.RecentList.back().FileName, "2.jpg");
  EXPECT_EQ(s.ProcessedCount, 51);
  EXPECT_EQ(s.SavedBytes, 51 * 50);
  EXPECT_EQ(LoadStats(), s);
}

TEST_F(StatsStore, SaveWritesExactBytes) {
  StatsData s = Totals(300, 1000, 2);
  // The first name needs its quotes escaped in JSON. The second holds the byte FF, which is not
  // valid UTF-8 and is written as U+FFFD, the bytes EF BF BD.
  s.RecentList = {{"b \"x\".png", 200, 600, sys_days(2025y / 1 / 2) + 3h + 250ms},
                  {"a\xff.jpg", 100, 400, sys_days(2025y / 1 / 1)}};
  ASSERT_TRUE(SaveStats(s));
  EXPECT_EQ(test::readFile(StatsFilePath()),
            "{\n"
            "  \"savedBytes\": 300,\n"
            "  \"freedBytes\": 300,\n"
            "  \"keptOriginalBytes\": 0,\n"
            "  \"totalOriginalBytes\": 1000,\n"
            "  \"processedCount\": 2,\n"
            "  \"recentList\": [\n"
            "    {\n"
            "      \"fileName\": \"b \\\"x\\\".png\",\n"
            "      \"savedBytes\": 200,\n"
            "      \"originalBytes\": 600,\n"
            "      \"compressedTime\": \"2025-01-02T03:00:00.25Z\"\n"
            "    },\n"
            "    {\n"
            "      \"fileName\": \"a\xEF\xBF\xBD.jpg\",\n"
            "      \"savedBytes\": 100,\n"
            "      \"originalBytes\": 400,\n"
            "      \"compressedTime\": \"2025-01-01T00:00:00Z\"\n"
            "    }\n"
            "  ]\n"
            "}");
  // An empty list is written as [] on its own line, without a break between the brackets.
  ASSERT_TRUE(SaveStats(StatsData{}));
  EXPECT_EQ(test::readFile(StatsFilePath()),
            "{\n  \"savedBytes\": 0,\n  \"freedBytes\": 0,\n  \"keptOriginalBytes\": 0,\n"
            "  \"totalOriginalBytes\": 0,\n  \"processedCount\": 0,\n"
            "  \"recentList\": []\n}");
}

TEST_F(StatsStore, OddValuesUnderAnyKeyKeepTheHistory) {
  WriteConfig("stats.json", R"({"savedBytes": 5, "totalOriginalBytes": 20, "processedCount": 2,
    "futureKey": 1e400, "recentList": [{"fileName": "a\ud800.jpg", "savedBytes": 5}]})");
  const StatsData s = LoadStats();
  EXPECT_EQ(s.SavedBytes, 5);
  EXPECT_EQ(s.ProcessedCount, 2);
  ASSERT_EQ(s.RecentList.size(), 1u);
  EXPECT_EQ(s.RecentList[0].FileName, "a\xEF\xBF\xBD.jpg");
}

TEST_F(StatsStore, AFileThatCannotBeDecodedIsMovedAsideBeforeAnythingIsWritten) {
  // Three ways to be undecodable: a known key of the wrong type, text cut short, and an empty
  // file. The first is valid JSON, and its count of 7 must not be salvaged.
  const char* contents[] = {R"({"savedBytes": "9000000", "processedCount": 7})",
                            "{\"savedBytes\": 9", ""};
  for (const char* old : contents) {
    SCOPED_TRACE(old);
    // Clears what the previous case set aside, since exactly one such file is expected below.
    std::filesystem::remove_all(SettingsDir());
    WriteConfig("stats.json", old);
    StatsData s = LoadStats();
    EXPECT_EQ(s, StatsData{});
    // Capturing spans both records, so the exact comparison below also proves that the message
    // appears once and the second write adds none.
    testing::internal::CaptureStderr();
    RecordCompression(s, "a.jpg", 100, 60);
    RecordCompression(s, "b.jpg", 100, 60);
    const std::string said = testing::internal::GetCapturedStderr();

    std::vector<std::string> aside;
    for (const auto& entry : std::filesystem::directory_iterator(SettingsDir())) {
      const std::string name = entry.path().filename();
      if (name != "stats.json") aside.push_back(name);
    }
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(aside[0].starts_with("stats.json.unreadable-")) << aside[0];
    // The old bytes must survive unchanged, so that nothing is lost by starting again from an
    // empty record.
    EXPECT_EQ(test::readFile(SettingsDir() + "/" + aside[0]), old);
    EXPECT_EQ(said, "Tavrin: " + StatsFilePath() + " could not be read; it was kept as " +
                        SettingsDir() + "/" + aside[0] + "\n");
    // The new file holds just the two results recorded since, equal to the record in memory.
    EXPECT_EQ(LoadStats(), s);
  }
}

TEST_F(StatsStore, TimesReadBackExactlyAsWritten) {
  // Each would change if rebuilt from its instant: years beyond the clock's range, a fraction of
  // zeros, trailing zeros, foreign offsets.
  const std::string times[] = {"0001-01-01T00:00:00Z", "1492-10-12T06:00:00.000-04:00",
                               "2025-03-04T08:06:07.120+03:00", "9999-12-31T23:59:59.5+14:00"};
  std::string list;
  for (const std::string& t : times) {
    // Every entry ends in a comma, which the untimed entry appended after the loop makes valid
    // JSON.
    list += R"({"fileName": "a.jpg", "compressedTime": ")" + t + R"("},)";
  }
  WriteConfig("stats.json", R"({"recentList": [)" + list + R"({"fileName": "untimed.jpg"}]})");
  ASSERT_TRUE(SaveStats(LoadStats()));
  const StatsData s = LoadStats();
  ASSERT_EQ(s.RecentList.size(), 5u);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(s.RecentList[i].CompressedTime.Text(), times[i]);
  // An entry without a time takes the text of a default Timestamp, and saving it writes that text
  // like any other.
  EXPECT_EQ(s.RecentList[4].CompressedTime.Text(), "0001-01-01T00:00:00Z");
}

TEST(StatsDerivedValues, ThresholdsAndRounding) {
  // Sizes are shown in decimal units, so the thresholds are powers of 1000.
  constexpr std::int64_t MB = 1'000'000, GB = 1'000'000'000;
  struct {
    std::int64_t saved, original, count;
    // The unit is picked before rounding, so 999,999 bytes show as 1000.0 kB and not 1.0 MB.
    // Negative savings show as zero, but a percentage above 100 is left as it is. The amount per
    // photo divides by the count, 1.5 GB over 3 giving 500.0 MB, and a count of 0 gives "0 bytes".
    const char *space, *unit, *percent, *perPhoto;
    // The share left after compression, 1 - saved / original, held between 0.08 and 0.92. Saving
    // 950 of 1000 would leave 0.05 and gives 0.08; saving 10 would leave 0.99 and gives 0.92.
    float ratio;
    // Whole photos of 5 MB each that fit in the saving: one byte short of 5 MB is 0, and 1.5 GB is
    // 300.
    std::int64_t photos;
  } cases[] = {
      {0, 0, 0, "0", "bytes", "0.0%", "0 bytes", 0.5f, 0},
      {250, 1000, 1, "250", "bytes", "25.0%", "250 bytes", 0.75f, 0},
      {950, 1000, 1, "950", "bytes", "95.0%", "950 bytes", 0.08f, 0},
      {10, 1000, 1, "10", "bytes", "1.0%", "10 bytes", 0.92f, 0},
      {1, 3, 1, "1", "byte", "33.3%", "1 byte", 0.666666687f, 0},
      {2000, 1000, 1, "2.0", "kB", "200.0%", "2.0\u00a0kB", 0.08f, 0},
      {-5, 1000, 1, "0", "bytes", "0.0%", "0 bytes", 0.92f, 0},
      {MB, 4 * MB, 1, "1.0", "MB", "25.0%", "1.0\u00a0MB", 0.75f, 0},
      {MB - 1, 4 * (MB - 1), 1, "1000.0", "kB", "25.0%", "1000.0\u00a0kB", 0.75f, 0},
      {5 * MB - 1, 4 * (5 * MB - 1), 1, "5.0", "MB", "25.0%", "5.0\u00a0MB", 0.75f, 0},
      {5 * MB, 20 * MB, 1, "5.0", "MB", "25.0%", "5.0\u00a0MB", 0.75f, 1},
      {GB, 4 * GB, 1, "1.0", "GB", "25.0%", "1.0\u00a0GB", 0.75f, 200},
      {3 * GB / 2, 4 * GB, 3, "1.5", "GB", "37.5%", "500.0\u00a0MB", 0.625f, 300},
      {100, 1000, 0, "100", "bytes", "10.0%", "0 bytes", 0.9f, 0},
  };
  for (const auto& c : cases) {
    const StatsData s = Totals(c.saved, c.original, c.count);
    SCOPED_TRACE(c.saved);
    EXPECT_EQ(s.FormattedFreedSpace(Translator{}),
              std::make_pair(std::string(c.space), std::string(c.unit)));
    EXPECT_EQ(s.AverageSavingsPercent(), c.percent);
    EXPECT_EQ(s.AverageSavedPerPhoto(Translator{}), c.perPhoto);
    EXPECT_EQ(s.CompressedRatio(), c.ratio);
    EXPECT_EQ(s.EquivalentPhotosCount(), c.photos);
  }
}

// Space counts as freed only where the source went; a kept original still takes its own.
TEST(StatsDerivedValues, OnlyRemovedSourcesFreeSpace) {
  struct {
    bool removed;
    // From 1000 bytes to 600: with the source kept, both files take 1600 and nothing is freed;
    // with it removed, 600 remain and 400 are freed. The saving is 400 in both cases.
    std::int64_t freed, kept, occupied;
  } cases[] = {{false, 0, 1000, 1600}, {true, 400, 0, 600}};
  for (const auto& c : cases) {
    StatsData s;
    // This test has no isolated config folder, so it uses AddCompression and not
    // RecordCompression, which writes the statistics file.
    AddCompression(s, "a.jpg", 1000, 600, c.removed);
    EXPECT_EQ(s.SavedBytes, 400) << c.removed;
    EXPECT_EQ(s.FreedBytes, c.freed) << c.removed;
    EXPECT_EQ(s.KeptOriginalBytes, c.kept) << c.removed;
    EXPECT_EQ(s.OccupiedBytes(), c.occupied) << c.removed;
  }
}

TEST(StatsDerivedValues, DecimalPointIgnoresTheLocale) {
  // Copied into a string because the returned pointer may be overwritten by the setlocale calls
  // that follow.
  const std::string old = std::setlocale(LC_ALL, nullptr);
  bool commaLocale = false;
  for (const char* name : {"de_DE.UTF-8", "fr_FR.UTF-8", "ru_RU.UTF-8"}) {
    if (std::setlocale(LC_ALL, name)) {
      commaLocale = true;
      break;
    }
  }
  // 1.5 × 1073741824 is 1,610,612,736 bytes, shown as 1.6 in decimal gigabytes; 1.5 of 4 is 37.5%.
  // Both figures have a decimal point that a comma locale could turn.
  const StatsData s = Totals(3 * 1073741824LL / 2, 4 * 1073741824LL, 3);
  const std::string space = s.FormattedFreedSpace(Translator{}).first,
                    percent = s.AverageSavingsPercent();
  // The locale belongs to the whole process, so it is put back before the skip or any check can
  // end the test.
  std::setlocale(LC_ALL, old.c_str());
  if (!commaLocale) GTEST_SKIP() << "no locale with a decimal comma is installed";
  EXPECT_EQ(space, "1.6");
  EXPECT_EQ(percent, "37.5%");
}

}  // namespace
}  // namespace tavrin
