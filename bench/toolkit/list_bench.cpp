// list_bench: a frame holding a 10,000-row virtualised list against the same frame with a
// 10-row list (build + layout + paint, 820 x 588, rows as busy as the task table's). Frames of
// the two windows alternate so that both see the same machine; medians and their ratio are
// printed (goal: at most 1.2).
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "bench_helpers.h"
#include "support/toolkit/test_host.h"
#include "toolkit/list.h"
#include "toolkit/ui.h"

namespace {

using namespace tavrin::ui;
using tavrin::bench::median;

// Draws the same window twice, once over 10,000 rows and once over 10, and compares the time of a
// frame. Each Workspace keeps its own list state, selection and row counter; its TestHost calls
// view for a frame, and view hands row to VirtualList as the builder of single rows. After ten
// untimed frames each, main times kFrames frames per window in turn and prints both medians, their
// ratio and the rows built.
constexpr int kFrames = 300;

struct Workspace {
  explicit Workspace(int rows) : count(rows) {}
  int count;
  // Rows built in the latest frame only: view sets it to zero and row adds one per call.
  int built = 0;
  ListState state;
  // These ids have the form keyOf returns below, so they name rows 3 and 4, which exist in the
  // 10-row list as well as in the long one.
  Selection selection{"task-3", "task-4"};

  void row(Ui& ui, ListRow& r) {
    ++built;
    Style& s = r.item.style();
    s.padding = {0, 10};
    s.gap = 8;
    s.align = Center;
    Row(ui, {.grow = 1, .minWidth = 0, .gap = 10, .align = Center}, [&] {
      Box(ui, {.width = 28, .height = 28, .fill = Hex("#0000000A"), .radius = 4});
      Column(ui, {.grow = 1, .minWidth = 0, .gap = 1}, [&] {
        Text(ui, "IMG_" + std::to_string(20240000 + r.index) + ".jpg",
             {.minWidth = 0, .fontSize = 12, .weight = 500, .ellipsis = true});
        Text(ui, "/home/user/Pictures/2024/holiday",
             {.minWidth = 0, .color = Hex("#8A8A8A"), .fontSize = 10, .ellipsis = true});
      });
    });
    Text(ui, "4.2 MB", {.width = 96, .justify = End, .fontSize = 11.5f, .tabular = true});
    Text(ui, "2.9 MB", {.width = 96, .justify = End, .fontSize = 11.5f, .tabular = true});
    Row(ui, {.width = 100, .padding = {0, 0, 0, 14}, .align = Center}, [&] {
      Row(ui, {.padding = {2, 6}, .fill = Hex("#10B9811C"), .radius = 4},
          [&] { Text(ui, "-31.2%", {.color = Hex("#10B981"), .fontSize = 10.5f, .weight = 600}); });
    });
    Text(ui, "Completed", {.width = 96, .fontSize = 11.5f, .ellipsis = true});
    Box(ui, {.width = 36, .height = 28, .radius = 5});
  }

  void view(Ui& ui) {
    // Without this reset the printed figure would be a total over the warm-up and all timed
    // frames.
    built = 0;
    ui.Root().style().fill = Hex("#F3F3F3");
    Column(ui, {.width = Fill, .height = Fill, .color = Hex("#1A1A1A")}, [&] {
      Row(ui, {.width = Fill, .height = 36, .padding = {0, 14}, .align = Center},
          [&] { Text(ui, "Tavrin", {.fontSize = 12.5f, .weight = 500}); });
      Row(ui, {.width = Fill, .height = 46, .padding = {2, 16, 8, 16}, .align = Center}, [&] {
        Row(ui, {.height = 32, .padding = {0, 12}, .align = Center, .radius = 5},
            [&] { Text(ui, "Add", {.fontSize = 13}); });
      });
      Row(ui, {.width = Fill, .height = 30, .padding = {0, 14}, .gap = 8, .align = Center}, [&] {
        for (const char* h : {"Name", "Original", "Compressed", "Savings", "Status"})
          Text(ui, h, {.grow = 1, .fontSize = 11, .weight = 600});
      });
      Box(ui, {.width = Fill, .height = 1, .fill = Hex("#0000000F")});
      // The bars above take 36 + 46 + 30 + 1 = 113 of the 588 px, leaving 475. Ten rows of 44 with
      // gaps of 2 and the top padding of 4 need 462, so the short list nearly fills the same space
      // and the two frames show about the same number of rows.
      VirtualList(ui,
                  {.key = "task-list",
                   .width = Fill,
                   .grow = 1,
                   .minHeight = 0,
                   .padding = {4, 4, 68, 4},
                   .gap = 2},
                  state, selection,
                  {.count = count,
                   .rowHeight = 44,
                   .keyOf = [](int i) { return "task-" + std::to_string(i); }},
                  [&](ListRow& r) { row(ui, r); });
    });
  }
};

}  // namespace

int main() {
  // The hosts' callbacks refer to these two, so they are declared first and outlive the hosts.
  Workspace big(10000), small(10);
  TestHost bigHost(820, 588, [&](Ui& ui) { big.view(ui); });
  TestHost smallHost(820, 588, [&](Ui& ui) { small.view(ui); });
  for (int i = 0; i < 10; ++i) bigHost.Frame(), smallHost.Frame();  // fonts and caches warm

  std::vector<double> bigMs, smallMs;
  int frame = 0;
  auto time = [&frame](TestHost& host) {
    host.Move(700, ++frame % 2 ? 20 : 21);  // input: the whole frame is built and painted again
    // The clock starts after the pointer move, so only the call to Frame is timed.
    auto start = std::chrono::steady_clock::now();
    host.Frame();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
  };
  for (int i = 0; i < kFrames; ++i) {
    bigMs.push_back(time(bigHost));
    smallMs.push_back(time(smallHost));
  }
  double b = median(bigMs), s = median(smallMs);
  // built comes from the last timed frame. Beside the 10,000 it shows how much of the list was
  // really built, which helps to explain a ratio that has moved.
  std::printf("10,000-row list: %.3f ms per frame (%d rows built)\n", b, big.built);
  std::printf("10-row list:     %.3f ms per frame (%d rows built)\n", s, small.built);
  std::printf("ratio: %.2f (goal <= 1.2)\n", b / s);
  return 0;
}
