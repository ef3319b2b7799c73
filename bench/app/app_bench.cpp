// Side-by-side timings of the controller, printed as ratios.
//   app_bench add [FILES]     addPathsForMode of a folder of FILES (100,000) files vs ScanInputs
//   app_bench batch [PHOTOS]  a batch of PHOTOS (2,000) tiny JPEGs through the controller on a
//                             fake desktop vs the same batch through tavrin-cli
// Without an argument both run. Not part of the test suite: timings are not assertions.

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "app/app.h"
#include "bench_helpers.h"
#include "engine/scanner.h"
#include "fake_desktop.h"
#include "support/pictures.h"

namespace fs = std::filesystem;
using namespace tavrin::bench;

namespace {

// Builds a folder of empty files, times the bare scan and the whole add on it, and keeps the
// fastest of five rounds of each. Files go 1,000 to a folder, so 2,500 make album0 to album2, and
// every fourth is a .png: file 1003 is album1/IMG_1003.png.
void addBenchmark(int files) {
  const fs::path root = makeTempDir("tavrin-bench-add");
  for (int made = 0; made < files; ++made) {
    const fs::path folder = root / ("album" + std::to_string(made / 1000));
    if (made % 1000 == 0) fs::create_directories(folder);
    const std::string name = "IMG_" + std::to_string(made) + (made % 4 == 3 ? ".png" : ".jpg");
    const int fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT, 0644);
    if (fd >= 0) ::close(fd);
  }
  const std::vector<std::string> paths = {root.string()};
  std::size_t scanned = tavrin::ScanInputs(paths, tavrin::ModeCompress).size();  // warm
  std::size_t added = 0;
  double best[2] = {1e9, 1e9};
  for (int round = 0; round < 5; ++round) {
    best[0] = std::min(best[0], seconds([&] {
                         scanned = tavrin::ScanInputs(paths, tavrin::ModeCompress).size();
                       }));
    // A new controller each round, built outside the timed call, so the add starts from an empty
    // list and the count below is one round's.
    const std::unique_ptr<tavrin::app::App> app = tavrin::app::NewApp({});
    best[1] =
        std::min(best[1], seconds([&] { app->addPathsForMode(tavrin::ModeCompress, paths); }));
    added = app->compressTasks.size();
  }
  std::printf(
      "add: %d files; ScanInputs %.3f s (%zu found), addPathsForMode %.3f s (%zu added)"
      " (best of 5)\n",
      files, best[0], scanned, best[1], added);
  std::printf("add ratio addPathsForMode/ScanInputs = %.2f (goal <= 1.3)\n", best[1] / best[0]);
  fs::remove_all(root);
}

// Runs the same corpus through the command-line program, then through the controller, and compares
// wall and CPU time. Photos go 500 to a folder, so 2,000 fill day0 to day3, each made from its own
// seed.
void batchBenchmark(int photos) {
  const fs::path root = makeTempDir("tavrin-bench-appbatch");
  const fs::path corpus = root / "corpus";
  for (int i = 0; i < photos; ++i) {
    const fs::path folder = corpus / ("day" + std::to_string(i / 500));
    if (i % 500 == 0) fs::create_directories(folder);
    std::ofstream(folder / ("photo" + std::to_string(i) + ".jpg"), std::ios::binary)
        << tavrin::test::makeJpeg({.seed = i + 1});
  }
  const std::string c = corpus.string();
  const std::string clean = "find '" + c + "' -name '*.jxl' -delete";
  // Jobs and effort here must equal the Concurrency and Effort set on the controller below, or the
  // ratio compares different work.
  const std::string cli =
      std::string("'") + TAVRIN_CLI_PATH + "' compress --jobs 2 --effort 7 '" + c + "' > /dev/null";

  // The controller's statistics go to a configuration folder of the benchmark's own.
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  tavrin::app::test::FakeDesktop desktop;
  int completed = 0;
  // The timed part includes building and destroying the controller, as the other side includes
  // starting and ending a process.
  auto throughController = [&] {
    const std::unique_ptr<tavrin::app::App> app = tavrin::app::NewApp({});
    app->SetWindow(&desktop);
    app->settings = tavrin::AppSettings{};
    app->settings.Concurrency = 2;
    app->settings.Effort = 7;
    app->addPathsForMode(tavrin::ModeCompress, {c});
    app->StartBatch();
    desktop.PumpUntil([&] { return !app->isProcessing; }, std::chrono::hours(2));
    completed = 0;
    for (const tavrin::TaskRef& task : app->compressTasks) {
      completed += task->Status == tavrin::StatusCompleted;
    }
  };

  std::printf("batch: %d JPEGs of 64x48, 2 workers, effort 7\n", photos);
  std::fflush(stdout);
  double cliSeconds = 0, appSeconds = 0;
  // The wall timer sits inside the CPU timer, so one run gives both figures. cpuSeconds counts
  // this process and the children it waited for, which makes the command's process comparable with
  // the controller's threads.
  const double cliCpu = cpuSeconds([&] { cliSeconds = seconds([&] { shell(cli); }); });
  // Deletes the .jxl results outside the timing, so the controller starts from the same corpus as
  // the command did.
  shell(clean);
  const int postsBefore = desktop.Posts();
  const double appCpu = cpuSeconds([&] { appSeconds = seconds(throughController); });
  shell(clean);
  std::printf(
      "batch: tavrin-cli %.2f s, controller %.2f s (%d completed; %d main-loop wakes, %d"
      " frames requested)\n",
      cliSeconds, appSeconds, completed, desktop.Posts() - postsBefore, desktop.FrameRequests());
  std::printf("batch: CPU time tavrin-cli %.2f s, controller %.2f s\n", cliCpu, appCpu);
  std::printf("batch ratio controller/tavrin-cli = %.3f wall, %.3f CPU (goal <= 1.05)\n",
              appSeconds / cliSeconds, appCpu / cliCpu);
  fs::remove_all(root);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "";
  const int count = argc > 2 ? std::atoi(argv[2]) : 0;
  // A count that is missing, zero, negative or not a number falls back to each benchmark's own
  // default; an unknown first argument runs neither.
  if (which.empty() || which == "add") addBenchmark(count > 0 ? count : 100000);
  if (which.empty() || which == "batch") batchBenchmark(count > 0 ? count : 2000);
  return 0;
}
