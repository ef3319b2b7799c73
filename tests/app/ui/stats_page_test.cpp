// The statistics page for a fresh profile and a long-used one, in both languages and themes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/ui/stats_view.h"
#include "golden_image.h"
#include "page_window.h"

namespace tavrin::app {
namespace {

// Binary units for the input, while the page prints decimal ones: 3.5 of these are 3,758,096,384
// bytes and show as "3.8 GB".
constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

// Builds a profile in which savings and freed space are equal, so the used part is simply the
// total less the saved bytes. The arguments are not checked: saved must not exceed total for the
// figures to make sense.
StatsData totals(std::int64_t saved, std::int64_t total, std::int64_t count) {
  StatsData s;
  s.SavedBytes = saved;
  s.FreedBytes = saved;  // every source trashed or deleted
  s.TotalOriginalBytes = total;
  s.ProcessedCount = count;
  return s;
}

// One photo of 1.0 MB with a 0.6 MB result, where the last argument says the source was not
// removed. Both files occupy the disk, so the page shows 1.6 MB used and nothing freed, yet still
// a 40.0% average saving.
StatsData keptOriginals() {
  StatsData s;
  AddCompression(s, "a.jpg", 1'000'000, 600'000, false);
  return s;
}

// 3.5 of 10 GiB saved over 1200 photos: 35.0%, 7.0 GB still used, and 3,758,096,384 / 1200 or
// about 3.1 MB a photo.
StatsData longUsed() {
  return totals(3 * kGiB + kGiB / 2, 10 * kGiB, 1200);
}

struct StatsPage : test::PageWindow {
  StatsPage() : PageWindow(buildStatsView) {}
};

// The photo equivalence counts 5,000,000 bytes a photo and rounds down: 3,758,096,384 gives 751
// and 6,291,456 gives 1, with the singular "photo". At 4,194,304 the count would be 0, so the
// sentence goes without a number.
TEST_F(StatsPage, ShowsTheFiguresOfFreshAndLongUsedProfiles) {
  struct {
    const char* name;
    StatsData stats;
    const char* language;
    const char *value, *unit, *occupied, *freed, *equivalence, *processed, *average, *perPhoto;
  } cases[] = {
      {"fresh",
       {},
       "en-US",
       "0",
       "bytes",
       "Used 0 bytes",
       "Freed 0 bytes",
       "Compress photos to free up storage space",
       "0",
       "0.0%",
       "0 bytes"},
      {"long used", longUsed(), "en-US", "3.8", "GB", "Used 7.0\u00a0GB", "Freed 3.8\u00a0GB",
       "Enough space freed for ~751 more high-res photos", "1,200", "35.0%", "3.1\u00a0MB"},
      {"long used, Chinese", longUsed(), "zh-CN", "3.8", "GB", "现占用 7.0\u00a0GB",
       "已释放 3.8\u00a0GB", "相当于为您多腾出约 751 张高清照片的拍摄空间", "1,200 张", "35.0%",
       "3.1\u00a0MB"},
      {"below 5 MB", totals(4 << 20, 9 << 20, 3), "en-US", "4.2", "MB", "Used 5.2\u00a0MB",
       "Freed 4.2\u00a0MB", "Space freed for more high-res photos", "3", "44.4%", "1.4\u00a0MB"},
      {"one photo's worth", totals(6 << 20, 12 << 20, 2), "en-US", "6.3", "MB", "Used 6.3\u00a0MB",
       "Freed 6.3\u00a0MB", "Enough space freed for ~1 more high-res photo", "2", "50.0%",
       "3.1\u00a0MB"},
      {"originals kept", keptOriginals(), "en-US", "0", "bytes", "Used 1.6\u00a0MB",
       "Freed 0 bytes", "Compress photos to free up storage space", "1", "40.0%", "400.0\u00a0kB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases share one page, so the view has to read the figures and the language anew in each
    // frame; a text kept from the case before would fail here.
    app->stats = c.stats;
    app->tr->SetLanguage(c.language);
    host.Frame();
    EXPECT_EQ(host.TextOf("stats-hero-value"), c.value);
    EXPECT_EQ(host.TextOf("stats-hero-unit"), c.unit);
    EXPECT_EQ(host.TextOf("stats-occupied"), c.occupied);
    EXPECT_EQ(host.TextOf("stats-freed"), c.freed);
    EXPECT_EQ(host.TextOf("stats-equivalence"), c.equivalence);
    EXPECT_EQ(host.TextOf("stats-card-processed-value"), c.processed);
    EXPECT_EQ(host.TextOf("stats-card-average-value"), c.average);
    EXPECT_EQ(host.TextOf("stats-card-per-photo-value"), c.perPhoto);
  }
}

// Keeping the originals frees nothing; the page says what removing them would give instead.
TEST_F(StatsPage, KeptOriginalsSayWhatRemovingThemWouldFree) {
  // The same page first gets a profile that kept no originals, so the note must be absent there
  // and then appear with the data alone.
  app->stats = longUsed();
  host.Frame();
  EXPECT_FALSE(host.Exists("stats-kept-originals"));
  app->stats = keptOriginals();
  host.Frame();
  // Removing the original frees its whole 1,000,000 bytes, not the 400,000 saved, because the
  // smaller result stays on disk either way.
  EXPECT_EQ(host.TextOf("stats-kept-originals"),
            "Originals kept: removing them could free 1.0\u00a0MB");
  app->tr->SetLanguage("zh-CN");
  host.Frame();
  EXPECT_EQ(host.TextOf("stats-kept-originals"), "原图仍保留：删除原图可释放 1.0\u00a0MB");
}

TEST_F(StatsPage, OccupancyBarSplitsTheSourceBytes) {
  // The light palette of an active window, which is what the host is expected to draw with here.
  const SurfacePalette p = PaletteFor(false, false, true);
  host.Frame();  // fresh: an empty track
  EXPECT_EQ(host.FillOf("stats-occupancy-bar"), p.OccupancyEmpty);
  EXPECT_FALSE(host.Exists("stats-occupancy-used"));

  app->stats = totals(0, 1000, 1);
  host.Frame();  // nothing saved: one full used part
  EXPECT_EQ(host.FillOf("stats-occupancy-bar"), p.OccupancyBar);
  EXPECT_EQ(host.RectOf("stats-occupancy-used").w, host.RectOf("stats-occupancy-bar").w);
  EXPECT_FALSE(host.Exists("stats-occupancy-freed"));

  struct {
    std::int64_t saved;
    float usedShare;
  } shares[] = {{350, 0.65f}, {990, 0.08f}, {10, 0.92f}};  // kept within 8 %–92 %
  // 350 of 1000 saved leaves 0.65 used, drawn as it is. 990 leaves 0.01, widened to 0.08, and 10
  // leaves 0.99, narrowed to 0.92, so both parts stay visible.
  for (const auto& s : shares) {
    app->stats = totals(s.saved, 1000, 1);
    host.Frame();
    const float bar = host.RectOf("stats-occupancy-bar").w;
    EXPECT_NEAR(host.RectOf("stats-occupancy-used").w / bar, s.usedShare, 0.01) << s.saved;
    EXPECT_EQ(host.FillOf("stats-occupancy-freed"), p.Success);
  }
}

TEST_F(StatsPage, MatchesItsPictureInBothThemes) {
  app->stats = longUsed();
  for (bool dark : {false, true}) {
    host.Env().dark = dark;
    host.Frame();
    EXPECT_TRUE(test::MatchesGolden(host, dark ? "stats-dark" : "stats-light"));
  }
}

}  // namespace
}  // namespace tavrin::app
