// add_frames_bench [FILES]: adding a folder of FILES empty photo files (default 100,000) to the
// workspace (820 x 588) while it draws. Rounds alternate between ScanInputs alone and the whole
// add through the controller, whose walk runs on its own thread while this loop draws at most one
// frame per 16.7 ms as a display would. Prints the best time of each, their ratio (goal <= 1.2)
// and the worst frame during the adds (goal < 16 ms).
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "engine/scanner.h"
#include "workspace_bench_support.h"

using namespace tavrin;
using namespace tavrin::bench;

namespace {

void makeTree(const std::string& root, int files) {
  for (int made = 0; made < files; ++made) {
    const std::string folder = root + "/album" + std::to_string(made / 1000);
    if (made % 1000 == 0) std::filesystem::create_directories(folder);
    const std::string name = "IMG_" + std::to_string(made) + (made % 4 == 3 ? ".png" : ".jpg");
    const int fd = ::open((folder + "/" + name).c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) ::close(fd);
  }
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
  test::TempDir photos;
  makeTree(photos.path(), files);
  const std::vector<std::string> paths = {photos.path()};
  std::size_t scanned = ScanInputs(paths, ModeCompress).size();  // warms the folder cache

  double bestScan = 1e9, bestAdd = 1e9;
  std::vector<double> frames, frameCpu;
  std::size_t added = 0;
  for (int round = 0; round < 5; ++round) {
    bestScan =
        std::min(bestScan, seconds([&] { scanned = ScanInputs(paths, ModeCompress).size(); }));
    Workspace w;
    w.Frame();
    const auto start = Clock::now();
    w.app->addPathsForMode(ModeCompress, paths);
    w.DrawWhile([&] { return w.app->isAdding(); }, frames, frameCpu);
    bestAdd = std::min(bestAdd, msSince(start) / 1000);
    added = w.app->compressTasks.size();
  }
  std::printf(
      "add: %d files; ScanInputs %.3f s (%zu found), add while drawing %.3f s (%zu added)"
      " (best of 5)\n",
      files, bestScan, scanned, bestAdd, added);
  std::printf("add ratio add/ScanInputs = %.2f (goal <= 1.2)\n", bestAdd / bestScan);
  std::printf("frames while adding: %zu, median %.2f ms, worst %.2f ms (goal: worst < 16 ms)\n",
              frames.size(), median(frames), *std::max_element(frames.begin(), frames.end()));
  // Wall time includes waiting for a core when other programs hold both.
  std::printf("the same frames in this thread's processor time: median %.2f ms, worst %.2f ms\n",
              median(frameCpu), *std::max_element(frameCpu.begin(), frameCpu.end()));
  return 0;
}
