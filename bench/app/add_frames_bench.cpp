// add_frames_bench [FILES] [ROUNDS] [unrehearsed]: adding a folder of FILES empty photo files
// (default 100,000) to the workspace (820 x 588) while it draws. Rounds (default 11) alternate
// between ScanInputs alone and the whole add through the controller, whose walk runs on its own
// thread while this loop draws as a display would; after each add it draws half a second more (the
// last rows, the toast, the full list). Prints the median of each time and of their ratio (goal
// <= 1.2), and the worst frame while adding and after it (goal < 16 ms), with what the worst frame
// spent on the work posted to it. Round 0's frames are also shown alone, as the first rows of a
// fresh process are drawn then; before each add the window rehearses the table's rows off screen
// as after its first frame (while idle, or at once when the launch names files; its cost is
// printed for round 0); "unrehearsed" leaves that out, to show what it saves.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <numeric>
#include <string_view>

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

void appendAll(Workspace::Frames& to, const Workspace::Frames& from) {
  to.wallMs.insert(to.wallMs.end(), from.wallMs.begin(), from.wallMs.end());
  to.cpuMs.insert(to.cpuMs.end(), from.cpuMs.begin(), from.cpuMs.end());
  to.postedCpuMs.insert(to.postedCpuMs.end(), from.postedCpuMs.begin(), from.postedCpuMs.end());
}

void report(const char* when, const Workspace::Frames& f) {
  const std::size_t worst = f.worstCpu();
  std::printf(
      "frames %s: %zu; wall median %.2f ms, worst %.2f ms; this thread's CPU median %.2f ms, "
      "worst %.2f ms (%.2f ms of it posted work) (goal: worst < 16 ms)\n",
      when, f.wallMs.size(), median(f.wallMs), *std::max_element(f.wallMs.begin(), f.wallMs.end()),
      median(f.cpuMs), f.cpuMs[worst], f.postedCpuMs[worst]);
}

}  // namespace

int main(int argc, char** argv) {
  const int files = argc > 1 ? std::atoi(argv[1]) : 100000;
  const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 11;
  const bool rehearsed = argc <= 3 || std::string_view(argv[3]) != "unrehearsed";
  test::TempDir photos;
  makeTree(photos.path(), files);
  const std::vector<std::string> paths = {photos.path()};
  std::size_t scanned = ScanInputs(paths, ModeCompress).size();  // warms the folder cache

  std::vector<double> scanTimes, addTimes, ratios;
  Workspace::Frames during, after;
  std::size_t added = 0;
  for (int round = 0; round < rounds; ++round) {
    scanTimes.push_back(seconds([&] { scanned = ScanInputs(paths, ModeCompress).size(); }));
    Workspace w;
    w.Frame();
    if (rehearsed) {
      const std::vector<double> idle = w.Idle();
      if (round == 0)
        std::printf(
            "idle after the first frame, round 0: %zu steps, %.2f ms CPU in all, %.2f ms the "
            "longest (rehearsing the table's rows off screen)\n",
            idle.size(), std::accumulate(idle.begin(), idle.end(), 0.0),
            *std::max_element(idle.begin(), idle.end()));
    }
    Workspace::Frames adding, settling;
    const auto start = Clock::now();
    w.app->addPathsForMode(ModeCompress, paths);
    w.DrawWhile([&] { return w.app->isAdding(); }, adding);
    addTimes.push_back(msSince(start) / 1000);
    ratios.push_back(addTimes.back() / scanTimes.back());
    w.DrawFrames(30, settling);
    added = w.app->compressTasks.size();
    if (round == 0) {
      report("while adding, round 0 (a fresh process)", adding);
      std::printf("add ratio, round 0 alone: %.2f (%.3f s against %.3f s)\n", ratios.back(),
                  addTimes.back(), scanTimes.back());
    }
    appendAll(during, adding);
    appendAll(after, settling);
  }
  if (during.empty()) {
    std::fprintf(stderr, "no frame was drawn while adding\n");
    return 1;
  }
  const double scan = median(scanTimes), add = median(addTimes);
  std::printf(
      "add: %d files; ScanInputs %.3f s (%zu found), add while drawing %.3f s (%zu added) "
      "(median of %d alternating rounds)\n",
      files, scan, scanned, add, added, rounds);
  // Each add against the walk just before it: the two of a round share the machine's load.
  std::printf(
      "add ratio add/ScanInputs = %.2f (median of the rounds' own ratios; goal <= 1.2), "
      "%.2f of the medians\n",
      median(ratios), add / scan);
  // Wall time includes waiting for a core when other programs hold both.
  report("while adding", during);
  report("after the add", after);
  return added == scanned ? 0 : 1;
}
