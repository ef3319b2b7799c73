// batch_frames_bench [FILES]: frame times of the workspace (820 x 588) while a real batch
// compresses FILES tiny JPEGs (default 2,000) on two workers. The loop draws at most one frame
// per 16.7 ms, as a display would, after running what the batch posted; it prints the median,
// 99th percentile and worst frame (goal: worst under 16 ms), in wall time and in this thread's
// own processor time, which tells work apart from waiting for a core the encoders hold.
#include <time.h>

#include <cstdio>
#include <cstdlib>

#include "support/pictures.h"
#include "workspace_bench_support.h"

using namespace tavrin;
using namespace tavrin::bench;

namespace {

double percentile99(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() * 99 / 100];
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 2000;
  test::TempDir photos;
  std::vector<std::string> paths;
  for (int i = 0; i < files; ++i)
    paths.push_back(test::writeFile(photos / ("p" + std::to_string(i) + ".jpg"),
                                    test::makeJpeg({.width = 64, .height = 48, .seed = i + 1})));
  Workspace w;
  w.app->settings.Concurrency = 2;
  w.app->addPathsInternal({photos.path()}, true);
  Workspace::Frames adding;
  w.DrawWhile([&] { return w.app->isAdding(); }, adding);
  for (int i = 0; i < 5; ++i) w.Frame();
  std::printf("%zu tasks in the list\n", w.app->currentTasks().size());

  const auto start = Clock::now();
  w.app->StartBatch();
  Workspace::Frames frames;
  w.DrawWhile([&] { return w.app->isProcessing; }, frames);
  const double total = msSince(start);
  const std::vector<double>&ms = frames.wallMs, &cpuMs = frames.cpuMs;
  int byStatus[5] = {};
  for (const TaskRef& t : w.app->currentTasks()) ++byStatus[t->Status];
  std::printf("batch of %d files: %.1f s, %d completed, %d skipped, %d failed, %zu frames drawn\n",
              files, total / 1000, byStatus[StatusCompleted], byStatus[StatusSkipped],
              byStatus[StatusFailed], ms.size());
  if (ms.empty()) {
    std::fprintf(stderr, "no frame was drawn: the batch never ran\n");
    return 1;
  }
  std::printf(
      "frame (posted callbacks + build + layout + paint): median %.2f ms, p99 %.2f ms, "
      "worst %.2f ms (goal: worst < 16 ms)\n",
      median(ms), percentile99(ms), *std::max_element(ms.begin(), ms.end()));
  std::printf(
      "the same frames in this thread's processor time: median %.2f ms, p99 %.2f ms, "
      "worst %.2f ms\n",
      median(cpuMs), percentile99(cpuMs), *std::max_element(cpuMs.begin(), cpuMs.end()));
  return 0;
}
