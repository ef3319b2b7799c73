// Side-by-side timings of the engine against plain shell tools, printed as ratios.
//   engine_bench scan    ScanInputs vs find -printf over a generated tree of 100,000 files
//   engine_bench batch   tavrin-cli compress --jobs 2 vs an xargs -P 2 pipeline of
//                        cjxl + djxl + sha256sum over a generated corpus of photos
//   engine_bench rerun [N]   a rerun of tavrin-cli over N converted photos vs the first run
//   engine_bench shards [N]  GNU parallel shards vs one tavrin-cli with as many workers
// Without an argument scan and batch run. Not part of the test suite: timings are not assertions.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_helpers.h"
#include "cli_archive_bench.h"
#include "engine/scanner.h"
#include "support/pictures.h"

namespace fs = std::filesystem;
using namespace tavrin::bench;

namespace {

void scanBenchmark() {
  const fs::path root = makeTempDir("tavrin-bench-scan");
  const char* kinds[] = {".jpg", ".JPG", ".jpeg", ".png", ".jxl", ".txt", ".webp", ".$temp$.jxl"};
  int made = 0;
  for (int a = 0; made < 100000; ++a) {
    for (int b = 0; b < 10 && made < 100000; ++b) {
      const fs::path folder = root / ("year" + std::to_string(a)) / ("album" + std::to_string(b));
      fs::create_directories(folder);
      for (int f = 0; f < 100 && made < 100000; ++f, ++made) {
        const std::string name = "IMG_" + std::to_string(made) + kinds[made % 8];
        const int fd = ::open((folder / name).c_str(), O_WRONLY | O_CREAT, 0644);
        if (made % 3 == 0 && fd >= 0) {
          [[maybe_unused]] auto n = ::write(fd, "bytes", 5);
        }
        if (fd >= 0) ::close(fd);
      }
    }
  }
  const std::string find = "find '" + root.string() +
                           "' -type f \\( -iname '*.jpg' -o -iname '*.jpeg' -o -iname '*.png' \\)"
                           " ! -name '*.$temp$*' -printf '%s %p\\n' > /dev/null";
  std::size_t found = tavrin::ScanInputs({root.string()}, tavrin::ModeCompress).size();  // warm
  shell(find);
  double best[2] = {1e9, 1e9};
  for (int round = 0; round < 5; ++round) {
    best[0] = std::min(best[0], seconds([&] {
                         found = tavrin::ScanInputs({root.string()}, tavrin::ModeCompress).size();
                       }));
    best[1] = std::min(best[1], seconds([&] { shell(find); }));
  }
  std::printf("scan: 100000 files, %zu accepted; ScanInputs %.3f s, find %.3f s (best of 5)\n",
              found, best[0], best[1]);
  std::printf("scan ratio ScanInputs/find = %.2f (goal <= 1.5)\n", best[0] / best[1]);
  fs::remove_all(root);
}

void batchBenchmark() {
  const fs::path root = makeTempDir("tavrin-bench-batch");
  const fs::path corpus = root / "corpus";
  fs::create_directories(corpus);
  const int megapixels[] = {2, 3, 4, 5, 6, 8, 10, 12};
  std::int64_t bytes = 0;
  for (int i = 0; i < 40; ++i) {
    const int mp = megapixels[i % 8];
    const int width = static_cast<int>(std::sqrt(mp * 1e6 * 4 / 3));
    const std::string jpeg = tavrin::test::makeJpeg(
        {.width = width, .height = width * 3 / 4, .quality = 90, .seed = i, .noise = 6});
    bytes += static_cast<std::int64_t>(jpeg.size());
    writeBytes(corpus / ("photo" + std::to_string(i) + ".jpg"), jpeg);
  }
  for (int i = 0; i < 10; ++i) {
    const std::string png = tavrin::test::makePng(1024, 768, 100 + i, 3);
    bytes += static_cast<std::int64_t>(png.size());
    writeBytes(corpus / ("shot" + std::to_string(i) + ".png"), png);
  }
  std::printf("batch: corpus of 40 JPEGs (2-12 MP) and 10 PNGs (0.8 MP), %.1f MB\n",
              static_cast<double>(bytes) / 1048576.0);
  std::fflush(stdout);

  const fs::path script = root / "one.sh";
  std::ofstream(script)
      << "#!/bin/sh\n"
         "case \"$1\" in\n"
         "  *.png) exec cjxl \"$1\" \"$1.jxl\" -d 0 -e 7 --container=1 2>/dev/null;;\n"
         "  *) cjxl \"$1\" \"$1.jxl\" --lossless_jpeg=1 -q 100 -e 7 2>/dev/null &&\n"
         "     djxl \"$1.jxl\" \"$1.check.jpg\" 2>/dev/null &&\n"
         "     sha256sum \"$1\" \"$1.check.jpg\" > /dev/null;;\n"
         "esac\n";
  fs::permissions(script, fs::perms::owner_all);
  const std::string c = corpus.string();
  const std::string clean = "find '" + c + "' -name '*.jxl' -delete -o -name '*.check.jpg' -delete";
  const std::string xargs = "find '" + c + "' -type f \\( -name '*.jpg' -o -name '*.png' \\) " +
                            "-print0 | xargs -0 -P 2 -n 1 '" + script.string() + "'";
  const std::string cli =
      std::string("'") + TAVRIN_CLI_PATH + "' compress --jobs 2 --effort 7 '" + c + "' > /dev/null";
  double best[2] = {1e9, 1e9}, cpu[2] = {1e9, 1e9};
  for (int round = 0; round < 2; ++round) {
    double wall[2];
    for (int side : {1, 0}) {
      shell(clean);
      const std::string& command = side == 0 ? cli : xargs;
      const double used = childCpuSeconds([&] { wall[side] = seconds([&] { shell(command); }); });
      best[side] = std::min(best[side], wall[side]);
      cpu[side] = std::min(cpu[side], used);
    }
    std::printf("  round %d: tavrin-cli %.1f s, xargs pipeline %.1f s (wall)\n", round + 1, wall[0],
                wall[1]);
    std::fflush(stdout);
  }
  std::printf("batch ratio tavrin-cli/xargs = %.3f wall (best of 2; goal <= 1.05), %.3f CPU\n",
              best[0] / best[1], cpu[0] / cpu[1]);
  fs::remove_all(root);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "all";
  if (which == "scan" || which == "all") scanBenchmark();
  if (which == "batch" || which == "all") batchBenchmark();
  const int photos = argc > 2 ? std::atoi(argv[2]) : 0;
  if (which == "rerun") rerunBenchmark(photos > 0 ? photos : 2000);
  if (which == "shards") shardsBenchmark(photos > 0 ? photos : 300);
  return 0;
}
