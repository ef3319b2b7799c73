// workspace_frame_bench: a workspace frame (build + layout + paint at 820 x 588, thumbnails
// shown) with 100,000 tasks against the same frame with 10 (goal: ratio at most 1.2), and
// against 13 tasks, which fill the window with as many rows as the long list shows, so the
// cost of the list's length stands apart from the cost of more rows on screen. The windows take
// turns in blocks of frames, round after round, so that all see the same machine while each
// draws as a program's one window does, its own data warm (frame-by-frame turns would measure
// three windows evicting each other's caches); medians and ratios are printed, and the time of
// the one pass over the list that the island's figures take after the list changed.
#include <cstdio>

#include "app/workspace_figures.h"

#include "support/pictures.h"
#include "workspace_bench_support.h"

using namespace tavrin;
using namespace tavrin::bench;

namespace {

constexpr int kRounds = 10;
constexpr int kBlock = 300;    // frames a window draws in a row
constexpr int kPictures = 24;  // more than a window's rows
volatile int figuresSink;      // keeps the timed figures pass from being optimised away

void fill(Workspace& w, int count, const test::TempDir& pictures) {
  for (int i = 0; i < count; ++i) {
    // The first rows are real pictures; the rest are never on screen, so never decoded.
    const std::string path = pictures / ("IMG_" + std::to_string(i) + ".jpg");
    TaskRef task = NewTaskItem(path, 2'000'000 + i, ModeCompress);
    switch (i % 4) {
      case 0:
        task->Status = StatusCompleted, task->CompressedSize = 1'500'000;
        break;
      case 1:
        task->Status = StatusProcessing;
        break;
      case 2:
        task->Status = StatusFailed, task->ErrorMessage = "failed";
        break;
      default:
        break;
    }
    w.app->compressTasks.push_back(task);
  }
  w.app->compressSelection = {w.app->compressTasks[1]->ID(), w.app->compressTasks[2]->ID()};
}

}  // namespace

int main() {
  test::TempDir pictures;
  for (int i = 0; i < kPictures; ++i)
    test::writeFile(pictures / ("IMG_" + std::to_string(i) + ".jpg"),
                    test::makeJpeg({.width = 640, .height = 480, .seed = i + 1}));
  Workspace big, small, sameRows;
  fill(big, 100'000, pictures);
  fill(small, 10, pictures);
  fill(sameRows, 13, pictures);
  for (Workspace* w : {&big, &small, &sameRows}) {
    w->Frame();  // asks for the thumbnails
    w->desktop.PumpUntil([&] {
      w->Frame();
      for (int i = 0; i < 10; ++i)
        if (w->app->thumbs->StateOf(pictures / ("IMG_" + std::to_string(i) + ".jpg")) != thumbReady)
          return false;
      return true;
    });
    for (int i = 0; i < 10; ++i) w->Frame();  // fonts, icons and bitmaps warm
  }

  std::vector<double> figuresMs;
  // Spinners turning (the damage alone repainted), then pointer input (everything repainted).
  for (bool full : {false, true}) {
    std::vector<double> bigMs, smallMs, sameMs;
    for (int round = 0; round < kRounds; ++round) {
      for (auto [w, ms] : {std::pair{&big, &bigMs}, {&small, &smallMs}, {&sameRows, &sameMs}})
        for (int i = 0; i < kBlock; ++i) ms->push_back(full ? w->FullFrame() : w->Frame());
      const auto start = Clock::now();
      figuresSink = app::workspaceFigures(big.app->compressTasks).itemCount;
      figuresMs.push_back(msSince(start));
    }
    const double b = median(bigMs), s = median(smallMs), same = median(sameMs);
    std::printf("%s:\n", full ? "pointer moving, whole window repainted" : "spinners turning");
    std::printf("  100,000 tasks: %.3f ms per frame\n", b);
    std::printf("  10 tasks:      %.3f ms per frame\n", s);
    std::printf("  13 tasks:      %.3f ms per frame (as many rows on screen as 100,000)\n", same);
    std::printf("  ratio 100,000 / 10: %.2f (goal <= 1.2)\n", b / s);
    std::printf("  ratio 100,000 / 13: %.2f\n", b / same);
  }
  std::printf("the island's figures, counted again after a change of the 100,000: %.3f ms\n",
              median(figuresMs));
  return 0;
}
