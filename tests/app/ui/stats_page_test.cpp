// The statistics page for a fresh profile and a long-used one, in both languages and themes.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "app/ui/stats_view.h"
#include "golden_image.h"
#include "page_window.h"

namespace tavrin::app {
namespace {

constexpr std::int64_t kGiB = 1024LL * 1024 * 1024;

StatsData totals(std::int64_t saved, std::int64_t total, std::int64_t count) {
  StatsData s;
  s.SavedBytes = saved;
  s.TotalOriginalBytes = total;
  s.ProcessedCount = count;
  return s;
}

StatsData longUsed() {
  return totals(3 * kGiB + kGiB / 2, 10 * kGiB, 1200);
}

struct StatsPage : test::PageWindow {
  StatsPage() : PageWindow(buildStatsView) {}
};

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
       "0.0",
       "MB",
       "Used 0 B",
       "Freed 0 B",
       "Compress photos to free up storage space",
       "0",
       "0.0%",
       "0.0 MB"},
      {"long used", longUsed(), "en-US", "3.50", "GB", "Used 6.50 GB", "Freed 3.50 GB",
       "Enough space freed for ~716 more high-res photos", "1200", "35.0%", "3.0 MB"},
      {"long used, Chinese", longUsed(), "zh-CN", "3.50", "GB", "现占用 6.50 GB", "已释放 3.50 GB",
       "相当于为您多腾出约 716 张高清照片的拍摄空间", "1200 张", "35.0%", "3.0 MB"},
      {"below 5 MiB", totals(4 << 20, 9 << 20, 3), "en-US", "4.0", "MB", "Used 5.0 MB",
       "Freed 4.0 MB", "Space freed for more high-res photos", "3", "44.4%", "1.3 MB"},
      {"one photo's worth", totals(6 << 20, 12 << 20, 2), "en-US", "6.0", "MB", "Used 6.0 MB",
       "Freed 6.0 MB", "Enough space freed for ~1 more high-res photo", "2", "50.0%", "3.0 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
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

TEST_F(StatsPage, OccupancyBarSplitsTheSourceBytes) {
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
