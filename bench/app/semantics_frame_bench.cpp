// semantics_frame_bench: what listening screen readers cost a workspace frame (build + layout
// + paint at 820 x 588, whole window repainted). Windows with 100,000 and with 10 tasks, each
// once with its accessibility tree built and once without, take turns in blocks of frames,
// round after round; medians and ratios are printed (goal: 100,000 tasks with the tree at
// most 1.3 times the same frame without it).
#include <cstdio>

#include "workspace_bench_support.h"

using namespace tavrin;
using namespace tavrin::bench;

namespace {

constexpr int kRounds = 10;
constexpr int kBlock = 200;

void fill(Workspace& w, int count) {
  for (int i = 0; i < count; ++i) {
    TaskRef task =
        NewTaskItem("/photos/IMG_" + std::to_string(i) + ".jpg", 2'000'000 + i, ModeCompress);
    if (i % 2) task->Status = StatusCompleted, task->CompressedSize = 1'500'000;
    w.app->compressTasks.push_back(task);
  }
}

}  // namespace

int main() {
  Workspace bigOff, bigOn, smallOff, smallOn;
  fill(bigOff, 100'000);
  fill(bigOn, 100'000);
  fill(smallOff, 10);
  fill(smallOn, 10);
  bigOn.host.Assist();
  smallOn.host.Assist();
  Workspace* all[] = {&bigOff, &bigOn, &smallOff, &smallOn};
  for (Workspace* w : all)
    for (int i = 0; i < 20; ++i) w->FullFrame();
  std::vector<double> ms[4];
  for (int round = 0; round < kRounds; ++round)
    for (int w = 0; w < 4; ++w)
      for (int i = 0; i < kBlock; ++i) ms[w].push_back(all[w]->FullFrame());
  const double bo = median(ms[0]), bn = median(ms[1]), so = median(ms[2]), sn = median(ms[3]);
  std::printf("100,000 tasks: %.3f ms without the tree, %.3f ms with it (%zu nodes)\n", bo, bn,
              bigOn.host.Tree().nodes.size());
  std::printf("10 tasks:      %.3f ms without the tree, %.3f ms with it (%zu nodes)\n", so, sn,
              smallOn.host.Tree().nodes.size());
  std::printf("ratio with / without, 100,000 tasks: %.3f (goal <= 1.3)\n", bn / bo);
  std::printf("ratio with / without, 10 tasks:      %.3f\n", sn / so);
  std::printf("ratio 100,000 / 10 tasks, both with the tree: %.3f\n", bn / sn);
  return 0;
}
