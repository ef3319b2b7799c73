// toolkit_bench: cost of one busy frame, and of a real window idle and with a spinner.
//   toolkit_bench [--png FILE]   (the idle part needs a display, e.g. under xvfb-run;
//                                --png also writes the busy frame, to look at it)
// 1. Build + layout + paint of an 820 x 588 frame as busy as the settings page (about 40
//    texts, 10 cards, icons, one glass panel): median over many frames, and its share of a
//    60 fps frame budget.
// 2. A real GtkHost window showing that page for 3 seconds with nothing moving, beside the
//    same window with one spinner turning in its glass panel: frames drawn and the process's CPU
//    time (user + system, getrusage) as a share of one core. Goals: idle 0 frames; spinner under 5
//    %.
#include <gtk/gtk.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_helpers.h"
#include "main_loop.h"
#include "shell/gtk_host.h"
#include "support/toolkit/test_host.h"
#include "toolkit/ui.h"

namespace {

using namespace tavrin::ui;
using tavrin::bench::cpuSeconds;
using tavrin::bench::runMainLoopFor;
using tavrin::bench::seconds;

// Measures one settings-like page in two ways. frameCost draws it in a TestHost, forcing a new
// frame each time, and reports the median and 90th percentile; measureWindow shows it in a GtkHost
// under the main loop and counts the frames and CPU time spent with no input from the benchmark.
// main runs the first part before GTK starts, then measures a still window and one with a spinner.
// Both parts share settingsLikePage and this icon, which is left empty if its SVG does not parse.
SvgIcon gear() {
  auto icon = SvgIcon::Parse(
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" stroke="currentColor" stroke-width="1.65"><circle cx="12" cy="12" r="9.5"/><path d="M12 2.5a14 14 0 0 0 0 19 14 14 0 0 0 0-19"/><path d="M2.5 12h19"/></svg>)");
  return icon.ok() ? *icon : SvgIcon{};
}

// Describes the whole page anew on each call and keeps nothing between calls. The spinning flag
// adds the spinner and changes nothing else, so the gap between the two window measurements is the
// spinner's cost. The page comes to 36 texts, or 21 icons and 10 cards counted the other way;
// adding or removing elements makes results incomparable with earlier ones.
void settingsLikePage(Ui& ui, const SvgIcon& icon, bool spinning = false) {
  const Color text = Hex("#1A1A1A"), muted = Hex("#5E5E5E"), card = Hex("#FFFFFF"),
              border = Hex("#0000000F"), accent = Hex("#0067C0");
  ui.Root().style().fill = Hex("#F3F3F3");
  Column(ui, {.width = Fill, .height = Fill, .color = text}, [&] {
    Row(ui, {.width = Fill, .height = 36, .padding = {0, 14}, .gap = 8, .align = Center}, [&] {
      Icon(ui, icon, {.width = 16, .height = 16});
      Text(ui, "Tavrin", {.fontSize = 12.5f, .weight = 500});
    });
    Row(ui,
        {.width = Fill,
         .height = 46,
         .padding = {2, 16, 8, 16},
         .justify = Spread,
         .align = Center},
        [&] {
          Pressable(ui,
                    {.key = "add",
                     .height = 32,
                     .padding = {0, 12},
                     .gap = 6,
                     .align = Center,
                     .fill = Hex("#FFFFFFD6"),
                     .border = {1, border},
                     .radius = 5},
                    [&] { Text(ui, "Add", {.fontSize = 13}); });
          Row(ui, {.gap = 4}, [&] {
            for (const char* k : {"stats", "settings"})
              Pressable(ui,
                        {.key = k,
                         .width = 36,
                         .height = 32,
                         .justify = Center,
                         .align = Center,
                         .radius = 5},
                        [&] { Icon(ui, icon, {.width = 16, .height = 16}); });
          });
        });
    // Takes the height that the two bars leave, 588 - 36 - 46 = 506 px. The nine cards alone need
    // more: each is at least 36 + 13 + 13 = 62 px high, 558 in all, so the page is taller than its
    // view.
    Scroll(ui, {.key = "page", .width = Fill, .grow = 1}, [&] {
      Column(ui, {.width = Fill, .padding = {16, 32, 32, 32}, .align = Center}, [&] {
        // At a window width of 820 the side padding leaves 820 - 64 = 756 px, so the 720 limit
        // applies and the parent's centring takes effect.
        Column(ui, {.width = Fill, .maxWidth = 720, .gap = 18}, [&] {
          Column(ui, {.gap = 4}, [&] {
            Text(ui, "Settings 设置", {.fontSize = 24, .weight = 700});
            Text(ui, "Language, source files, performance and updates",
                 {.color = muted, .fontSize = 12});
          });
          // Three groups of three rows make nine cards; the version card after the loop is the
          // tenth.
          for (int group = 0; group < 3; ++group) {
            Column(ui, {.width = Fill, .gap = 8}, [&] {
              Text(ui, "Group " + std::to_string(group + 1), {.fontSize = 13, .weight = 600});
              for (int row = 0; row < 3; ++row) {
                Row(ui,
                    {.width = Fill,
                     .padding = {13, 16},
                     .gap = 14,
                     .justify = Spread,
                     .align = Center,
                     .fill = card,
                     .border = {1, border},
                     .radius = 10},
                    [&] {
                      Row(ui, {.grow = 1, .minWidth = 0, .gap = 14, .align = Center}, [&] {
                        Box(ui,
                            {.width = 36,
                             .height = 36,
                             .shrink = false,
                             .justify = Center,
                             .align = Center,
                             .fill = Hex("#FFFFFFDB"),
                             .border = {1, border},
                             .radius = 8},
                            [&] { Icon(ui, icon, {.width = 16, .height = 16, .color = accent}); });
                        Column(ui, {.grow = 1, .minWidth = 0, .gap = 2}, [&] {
                          Text(ui, "界面语言 Interface language",
                               {.fontSize = 13.5f, .weight = 500});
                          Text(ui, "Choose how files are handled after a verified conversion.",
                               {.minWidth = 0, .color = muted, .fontSize = 12, .ellipsis = true});
                        });
                      });
                      // The number runs from 0 to 8 across the groups, so no two boxes share a
                      // key: group 2, row 1 gives combo-7. Using row alone would repeat each key
                      // three times.
                      Row(ui,
                          {.key = "combo-" + std::to_string(group * 3 + row),
                           .width = 172,
                           .height = 32,
                           .padding = {0, 10, 0, 12},
                           .gap = 10,
                           .justify = Spread,
                           .align = Center,
                           .fill = Hex("#FFFFFFD6"),
                           .border = {1, border},
                           .radius = 5,
                           .pressable = true},
                          [&] {
                            Text(ui, "Keep the originals", {.fontSize = 12.5f});
                            Icon(ui, icon, {.width = 11, .height = 11, .color = muted});
                          });
                    });
              }
            });
          }
          Row(ui,
              {.width = Fill,
               .padding = {13, 16},
               .gap = 8,
               .fill = card,
               .border = {1, border},
               .radius = 10,
               .shadows = {{0, 2, 8, 0, Hex("#0000001F")}}},
              [&] {
                Text(ui, "Version 0.0.5", {.color = muted, .fontSize = 12, .tabular = true});
              });
        });
      });
    });
  });
  // Built after the page's column and positioned absolutely, so it lies over the scrolled page
  // instead of taking height from it. That gives the glass something to be drawn over.
  Row(ui,
      {.height = 36,
       .padding = {0, 14},
       .gap = 10,
       .align = Center,
       .border = {1, Hex("#0000001F")},
       .radius = 18,
       .glass = Glass{Hex("#FFFFFFD1")},
       .absolute = true,
       .bottom = 14,
       .left = 18},
      [&] {
        if (spinning) Spinner(ui, {.width = 13, .height = 13, .color = accent});
        Text(ui, "12 items · 24.6 MB", {.color = muted, .fontSize = 12, .tabular = true});
      });
}

// Runs without a window. png may be null, in which case no picture is written.
void frameCost(const char* png) {
  SvgIcon icon = gear();
  // The callback refers to icon, so icon has to outlive host.
  TestHost host(820, 588, [&](Ui& ui) { settingsLikePage(ui, icon); });
  host.Frame();
  for (int i = 0; i < 20; ++i) host.Frame();  // warm caches as a running window would
  std::vector<double> ms;
  for (int i = 0; i < 300; ++i) {
    // The clock starts before Advance and Move, so handling the input is part of the reported
    // cost.
    auto start = std::chrono::steady_clock::now();
    host.Advance(16);
    // The position alternates between 301 and 300, so each move differs from the one before; a
    // repeated position might leave nothing to redraw.
    host.Move(400, i % 2 ? 300 : 301);  // input: the whole frame is built and painted again
    host.Frame();
    ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                     .count());
  }
  // The median and the 90th percentile below are read by index, which needs sorted times.
  std::sort(ms.begin(), ms.end());
  // Saved after the timed loop, so writing the file is not in the figures. A failure is printed
  // and the results still follow.
  if (png) {
    if (tavrin::Status saved = host.SavePng(png); !saved)
      std::printf("%s\n", saved.error().message.c_str());
  }
  // With 300 samples this is index 150, the upper of the two middle values; the 90th percentile is
  // index 270.
  double median = ms[ms.size() / 2];
  // A 60 fps frame lasts 1000 / 60 = 16.67 ms, so a median of 1 ms prints as 6.0%.
  std::printf(
      "busy 820x588 frame (build+layout+paint): median %.3f ms, p90 %.3f ms; %.1f%% of a 60 fps "
      "frame\n",
      median, ms[ms.size() * 9 / 10], median / (1000.0 / 60) * 100);
}

struct WindowCost {
  uint64_t frames = 0;
  // CPU time over wall time as a fraction, multiplied by 100 only when printed. Since it counts
  // the whole process, several busy threads could take it above 1.
  double cpuShare = 0;  // of one core
};

// Opens a window of the same size as the headless frame, lets it settle, and takes the frame count
// and CPU time over one stretch of the main loop. GTK must already be initialised.
WindowCost measureWindow(bool spinning) {
  // The lines printed by main say "3 s" in their text, so they have to change together with this
  // value.
  constexpr unsigned kMeasureMs = 3000;
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_default_size(GTK_WINDOW(window), 820, 588);
  WindowCost cost;
  {
    // The inner block ends before the window is destroyed, so host goes first, while its window is
    // still there. Within the block icon is declared before host because the callback refers to
    // it.
    SvgIcon icon = gear();
    tavrin::shell::GtkHost host(GTK_WINDOW(window),
                                [&](Ui& ui) { settingsLikePage(ui, icon, spinning); });
    gtk_widget_show_all(window);
    runMainLoopFor(500);  // let the window map and settle, then measure
    // The count also covers the frames drawn while the window was settling, so it is subtracted
    // afterwards: 12 before and 12 after means 0 frames.
    uint64_t before = host.FramesDrawn();
    double wall = 0;
    // The two timers are nested around one run of the loop, so CPU and wall time cover the same
    // stretch; wall is passed out by reference. For example, 0.15 s of CPU over 3 s gives a share
    // of 0.05, or 5%.
    const double cpu = cpuSeconds([&] { wall = seconds([&] { runMainLoopFor(kMeasureMs); }); });
    cost.cpuShare = cpu / wall;
    cost.frames = host.FramesDrawn() - before;
  }
  gtk_widget_destroy(window);
  return cost;
}

}  // namespace

int main(int argc, char** argv) {
  // Comes before gtk_init_check, which may take options it knows out of argv, and needs no
  // display, so its figures are printed even where the window part is skipped.
  frameCost(argc > 2 && std::string(argv[1]) == "--png" ? argv[2] : nullptr);
  // Having no display ends the run with success, so a machine without one does not report a failed
  // benchmark.
  if (!gtk_init_check(&argc, &argv)) {
    std::printf("idle window: skipped (no display)\n");
    return 0;
  }
  // The two are initialised from left to right, so the idle window is destroyed before the
  // spinning one is opened and its CPU time is not mixed with the spinner's.
  WindowCost idle = measureWindow(false), spinning = measureWindow(true);
  std::printf("idle window:    %llu frames in 3 s, %.1f%% of a core (goal: 0 frames)\n",
              static_cast<unsigned long long>(idle.frames), idle.cpuShare * 100);
  std::printf("spinner window: %llu frames in 3 s, %.1f%% of a core (goal: under 5%%)\n",
              static_cast<unsigned long long>(spinning.frames), spinning.cpuShare * 100);
  return 0;
}
