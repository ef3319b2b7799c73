// thumbnail_scroll_bench [PHOTOS]: a list of PHOTOS freshly added photos (default 10,000;
// 1600 x 1200 JPEGs, hard links to a few files so the disk is spared), scrolled in the
// workspace (820 x 588). Prints:
//  - a fling through the whole list at one page per 16.7 ms frame, then the time until every
//    row of the last page shows its thumbnail (the rows passed on the way must not delay it);
//  - pages visited one by one: time from the scroll until every visible row shows its
//    thumbnail (median and worst);
//  - resident memory after scrolling through all of them.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <thread>

#include "support/pictures.h"
#include "workspace_bench_support.h"

using namespace tavrin;
using namespace tavrin::bench;

namespace {

constexpr int kDistinctFiles = 8;
constexpr float kRowStride = 46;  // row height and gap
constexpr float kListPadding = 4;

// Rows whose thumbnails are on screen at this scroll position.
std::pair<int, int> visibleRows(float scrollY, int count) {
  const float listHeight = 588 - 31 - 68;  // header and divider; the island covers the bottom
  const int first = std::max(0, static_cast<int>((scrollY - kListPadding) / kRowStride));
  const int end = std::min(count, static_cast<int>((scrollY + listHeight) / kRowStride) + 1);
  return {first, end};
}

bool allShown(Workspace& w, float scrollY) {
  const app::TaskList& tasks = w.app->currentTasks();
  const auto [first, end] = visibleRows(scrollY, static_cast<int>(tasks.size()));
  for (int i = first; i < end; ++i)
    if (w.app->thumbs->StateOf(tasks[i]->FilePath) != thumbReady) return false;
  return true;
}

// Scrolls, then draws frames (running what the decoders posted) until the page is complete.
double untilShown(Workspace& w, float scrollY) {
  const auto start = Clock::now();
  w.app->activeListState().scrollY = scrollY;
  for (;;) {
    w.desktop.RunPosted();
    w.host.Frame();
    if (allShown(w, scrollY)) return msSince(start);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int count = argc > 1 ? std::atoi(argv[1]) : 10'000;
  test::TempDir photos;
  for (int i = 0; i < kDistinctFiles; ++i)
    test::writeFile(photos / ("src" + std::to_string(i) + ".jpg"),
                    test::makeJpeg({.width = 1600, .height = 1200, .seed = i + 1, .noise = 6}));
  std::vector<std::string> paths;
  for (int i = 0; i < count; ++i) {
    paths.push_back(photos / ("IMG_" + std::to_string(10000 + i) + ".jpg"));
    if (link((photos / ("src" + std::to_string(i % kDistinctFiles) + ".jpg")).c_str(),
             paths.back().c_str()) != 0) {
      std::perror("link");
      return 1;
    }
  }
  Workspace w;
  w.app->addPathsInternal(paths, true);
  w.desktop.RunPosted();
  const int rows = static_cast<int>(w.app->currentTasks().size());
  std::printf("%d photos in the list, resident %.0f MB before scrolling\n", rows, residentMB());

  // First page, as the list appears.
  const double first = untilShown(w, 0);
  const float end = rows * kRowStride;
  const float page = 12 * kRowStride;

  // Fling to the bottom: one page per frame, not waiting for anything.
  const auto flingStart = Clock::now();
  auto next = Clock::now();
  float y = 0;
  for (; y < end - page; y += page) {
    std::this_thread::sleep_until(next);
    next += std::chrono::microseconds(16'667);
    w.app->activeListState().scrollY = y;
    w.desktop.RunPosted();
    w.host.Frame();
  }
  const double fling = msSince(flingStart);
  const double lastPage = untilShown(w, y);

  // Back up the whole list page by page, waiting for each: every photo gets decoded.
  std::vector<double> pages;
  for (y -= page; y >= 0; y -= page) pages.push_back(untilShown(w, y));
  std::sort(pages.begin(), pages.end());

  std::printf("first page: every visible thumbnail after %.0f ms\n", first);
  std::printf("fling through %d rows in %.1f s, then the last page complete after %.0f ms\n", rows,
              fling / 1000, lastPage);
  std::printf("%zu pages visited one by one: complete after median %.0f ms, worst %.0f ms\n",
              pages.size(), median(pages), pages.back());
  std::printf("resident memory after scrolling through all: %.0f MB\n", residentMB());
  return 0;
}
