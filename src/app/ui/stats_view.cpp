// The statistics page: lifetime savings as one large figure, the occupancy bar and the derived
// figures, rebuilt from the controller's totals on every frame.
#include "app/ui/stats_view.h"

#include <cstdint>
#include <string>

#include "app/ui/controls.h"
#include "app/ui/icons.h"
#include "model/task.h"

namespace tavrin::app {
namespace {

using namespace ui;

// The quality badge's outline: Success at 30 % alpha, fixed in both themes.
constexpr Color kQualityBadgeBorder{16, 185, 129, 77};

// How the bar is divided. The two shares add up to 1 and serve as grow weights; the defaults
// describe a bar that is used in full with nothing freed.
struct Occupancy {
  std::int64_t occupied = 0;
  float usedShare = 1, freedShare = 0;
};

Occupancy occupancyOf(const StatsData& stats) {
  Occupancy o;
  o.occupied = stats.OccupiedBytes();
  // Without a positive saving the default shares stay, so a total that grew never yields a
  // negative freed part. With a ratio of 0.75 the used share is 0.75 and the freed share 0.25.
  if (stats.FreedBytes > 0) {
    o.usedShare = stats.CompressedRatio();
    o.freedShare = 1 - o.usedShare;
  }
  return o;
}

void heading(Ui& ui, const Translator& tr, const SurfacePalette& p) {
  Column(ui, {.gap = 4}, [&] {
    headingText(ui, tr.T("Stats_Title"), {.color = p.Text, .fontSize = 24, .weight = 700});
    Text(ui, tr.T("Stats_Subtitle"), {.color = p.TextMuted, .fontSize = 12});
  });
}

// Draws the used part on the left and the freed part on the right. Clipping to the rounded track
// gives the outer corners of the parts their shape, so the parts need no radius of their own.
void occupancyBar(Ui& ui, const StatsData& stats, const Occupancy& o, const SurfacePalette& p) {
  const bool empty = stats.TotalOriginalBytes <= 0;
  Row(ui,
      {.key = "stats-occupancy-bar",
       .width = Fill,
       .height = 10,
       .fill = empty ? p.OccupancyEmpty : p.OccupancyBar,
       .radius = 5,
       .clip = true},
      [&] {
        // With no original bytes recorded there is nothing to divide, and the track stays in its
        // empty colour.
        if (empty) return;
        // The parts have no width of their own and split the track by weight: shares of 0.75 and
        // 0.25 on a 400 wide bar give 300 and 100. With nothing freed, a single part fills the
        // track.
        if (o.freedShare > 0) {
          Box(ui, {.key = "stats-occupancy-used",
                   .height = Fill,
                   .grow = o.usedShare,
                   .fill = p.OccupancyBar});
          Box(ui, {.key = "stats-occupancy-freed",
                   .height = Fill,
                   .grow = o.freedShare,
                   .fill = p.Success});
        } else {
          Box(ui, {.key = "stats-occupancy-used",
                   .width = Fill,
                   .height = Fill,
                   .fill = p.OccupancyBar});
        }
      });
}

void legendEntry(Ui& ui, Color dot, const std::string& key, std::string text, Style textStyle) {
  Row(ui, {.gap = 6, .align = Center}, [&] {
    Box(ui, {.width = 8, .height = 8, .fill = dot, .radius = 4});
    // The key, size and tabular digits are set here and overwrite whatever the caller put in the
    // style, so callers pass only the colour and weight.
    textStyle.key = key;
    textStyle.fontSize = 12;
    textStyle.tabular = true;
    Text(ui, std::move(text), std::move(textStyle));
  });
}

// Picks the sentence in order of how much was saved: a photo count if it comes to at least one, a
// general phrase if something was freed but less than that, and the empty text otherwise. One
// photo has its own wording, which takes no number.
std::string equivalenceText(const StatsData& stats, const Translator& tr) {
  if (const std::int64_t photos = stats.EquivalentPhotosCount(); photos > 0)
    return photos == 1 ? tr.T("Stats_EquivOnePhoto") : tr.Tf("Stats_EquivPhotosFmt", photos);
  return tr.T(stats.FreedBytes > 0 ? "Stats_EquivSavedSome" : "Stats_EquivEmpty");
}

void qualityBadge(Ui& ui, const Translator& tr, const SurfacePalette& p) {
  Row(ui,
      {.key = "stats-quality-badge",
       .shrink = false,
       .padding = {3, 10},
       .gap = 5,
       .align = Center,
       .fill = p.SuccessSoft,
       .border = {1, kQualityBadgeBorder},
       .radius = 999},
      [&] {
        Icon(ui, Icons().iconCheck, {.width = 11, .height = 11, .color = p.Success});
        Text(ui, tr.T("Stats_RawQualityBadge"),
             {.color = p.Success, .fontSize = 11, .weight = 600});
      });
}

void heroCard(Ui& ui, const StatsData& stats, const Translator& tr, const SurfacePalette& p) {
  El card = cardBox(ui, p);
  card.style().key = "stats-hero-card";
  card.style().width = Fill;
  card.style().padding = {20, 24};
  card.style().gap = 12;
  // Worked out once, so the bar and the legend below describe the same figures.
  const Occupancy o = occupancyOf(stats);
  card.Add([&] {
    Text(ui, tr.T("Stats_HeroLabel"), {.color = p.TextMuted, .fontSize = 12.5});
    // The number and its unit come apart so that they can be set in different sizes.
    const auto [number, unit] = stats.FormattedFreedSpace(tr);
    Row(ui, {.gap = 6, .align = End}, [&] {
      Text(ui, number,
           {.key = "stats-hero-value",
            .color = p.Text,
            .fontSize = 46,
            .weight = 800,
            .tabular = true});
      // The row aligns the bottoms of the two texts; the lower margin of 7 lifts the small unit
      // towards the baseline of the large number.
      Text(ui, unit,
           {.key = "stats-hero-unit",
            .margin = {0, 0, 7, 0},
            .color = p.TextMuted,
            .fontSize = 18,
            .weight = 600});
    });
    occupancyBar(ui, stats, o, p);
    Row(ui, {.width = Fill, .justify = Spread, .align = Center}, [&] {
      legendEntry(ui, p.OccupancyBar, "stats-occupied",
                  tr.Tf("Stats_OccupiedFmt", FormatBytes(o.occupied, tr)), {.color = p.TextMuted});
      legendEntry(ui, p.Success, "stats-freed",
                  tr.Tf("Stats_FreedFmt", FormatBytes(stats.FreedBytes, tr)),
                  {.color = p.Success, .weight = 600});
    });
    // Kept originals still take their space: say what removing them would give, not that it
    // was given.
    if (stats.KeptOriginalBytes > 0)
      Text(ui, tr.Tf("Stats_KeptOriginalsFmt", FormatBytes(stats.KeptOriginalBytes, tr)),
           {.key = "stats-kept-originals",
            .minWidth = 0,
            .color = p.TextMuted,
            .fontSize = 12,
            .tabular = true,
            .wrap = true});
    // The sentence on the left may shrink and end in an ellipsis, while the badge keeps its full
    // width.
    Row(ui, {.width = Fill, .margin = {4, 0, 0, 0}, .gap = 12, .justify = Spread, .align = Center},
        [&] {
          Text(ui, equivalenceText(stats, tr),
               {.key = "stats-equivalence",
                .minWidth = 0,
                .color = p.TextMuted,
                .fontSize = 12,
                .ellipsis = true});
          qualityBadge(ui, tr, p);
        });
  });
}

}  // namespace

// The value arrives already formatted, and its colour is the caller's choice, so that one figure
// can stand out. The key names the card, and with "-value" added it names the figure inside, so it
// has to be unique on the page.
El buildMetricCard(Ui& ui, const std::string& key, const std::string& label,
                   const std::string& value, const std::string& caption, const SvgIcon& icon,
                   const SurfacePalette& p, Color valueColor) {
  El card = cardBox(ui, p);
  card.style().key = key;
  // Cards placed side by side share out the free width, and the zero minimum lets them get
  // narrower than their text, which is then cut with an ellipsis.
  card.style().grow = 1;
  card.style().minWidth = 0;
  card.style().padding = 16;
  card.style().gap = 8;
  card.Add([&] {
    Row(ui, {.width = Fill, .gap = 8, .justify = Spread, .align = Center}, [&] {
      Text(ui, label, {.minWidth = 0, .color = p.TextMuted, .fontSize = 12, .ellipsis = true});
      Icon(ui, icon, {.width = 12, .height = 12, .shrink = false, .color = p.TextTertiary});
    });
    Text(ui, value,
         {.key = key + "-value",
          .minWidth = 0,
          .color = valueColor,
          .fontSize = 22,
          .weight = 700,
          .tabular = true,
          .ellipsis = true});
    Text(ui, caption, {.minWidth = 0, .color = p.TextTertiary, .fontSize = 10.5, .ellipsis = true});
  });
  return card;
}

El buildStatsView(App& app, Ui& ui, const SurfacePalette& p) {
  // A reference to the controller's totals, which the page only reads; new totals show up the next
  // time it is built.
  const StatsData& stats = app.stats;
  const Translator& tr = *app.tr;
  return Scroll(ui, {.key = "stats-scroll", .width = Fill, .height = Fill}, [&] {
    Column(ui, {.width = Fill, .padding = {16, 32, 32, 32}, .align = Center}, [&] {
      Column(ui, {.width = Fill, .maxWidth = 720, .gap = 16}, [&] {
        heading(ui, tr, p);
        heroCard(ui, stats, tr, p);
        // The three cards differ only in their texts, icons and value colour; the average saving
        // alone uses the success colour.
        Row(ui, {.width = Fill, .gap = 12}, [&] {
          buildMetricCard(ui, "stats-card-processed", tr.T("Stats_ProcessedPhotos"),
                          tr.Tf("Stats_PhotosFmt", stats.ProcessedCount),
                          tr.T("Stats_HistoryLabel"), Icons().iconCompressMode, p, p.Text);
          buildMetricCard(ui, "stats-card-average", tr.T("Stats_AvgSavings"),
                          stats.AverageSavingsPercent(), tr.T("Stats_AvgRatioSub"),
                          Icons().iconExpand, p, p.Success);
          buildMetricCard(ui, "stats-card-per-photo", tr.T("Stats_AvgPerPhoto"),
                          stats.AverageSavedPerPhoto(tr), tr.T("Stats_AvgPerPhotoSub"),
                          Icons().iconClock, p, p.Text);
        });
      });
    });
  });
}

}  // namespace tavrin::app
