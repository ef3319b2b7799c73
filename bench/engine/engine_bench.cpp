// Side-by-side timings of the engine against plain shell tools, printed as ratios.
//   engine_bench scan    ScanInputs vs find -printf over a generated tree of 100,000 files
//   engine_bench batch [ROUNDS]  tavrin-cli compress --jobs 2 vs xargs -P 2 pipelines of cjxl +
//                        djxl + cmp and of cjxl alone, over generated JPEGs; and over generated
//                        PNGs (proven by their pixels) vs cjxl alone; in alternating rounds
//                        (default 5), with sizes written and one job's peak memory on one
//                        photo and over the batch.
//                        With TAVRIN_BENCH_EARLIER_CLI set to another tavrin-cli, that
//                        build runs in the same rounds and is compared too.
//   engine_bench big [MP]  one photo-like PNG of MP megapixels (default 40): one job's peak
//                        memory and CPU, and two jobs', against cjxl -d 0
//   engine_bench restore tavrin-cli restore --jobs 2 vs xargs -P 2 djxl alone over the JXLs of
//                        generated JPEGs, median of alternating runs
//   engine_bench verify  tavrin-cli verify --jobs 2 vs xargs -P 2 djxl decoding the same JXLs
//                        to nowhere (JPEG rebuilt, then pixels), median of alternating runs;
//                        one job's peak memory checking against restoring
//   engine_bench rerun [N]   a rerun of tavrin-cli over N converted photos vs the first run
//   engine_bench shards [N] [WIDTH]  GNU parallel shards vs one tavrin-cli with as many
//                        workers, over N photos WIDTH pixels wide (default 300 of 256)
// Without an argument scan and batch run. Not part of the test suite: timings are not assertions.

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench_helpers.h"
#include "cli_archive_bench.h"
#include "encode_bench.h"
#include "engine/scanner.h"
#include "restore_bench.h"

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

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "all";
  if (which == "scan" || which == "all") scanBenchmark();
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 0;
  if (which == "batch" || which == "all") encodeBenchmark(rounds > 0 ? rounds : 5);
  if (which == "restore") restoreBenchmark();
  if (which == "big") bigPictureBenchmark(argc > 2 ? std::atof(argv[2]) : 40);
  if (which == "verify") verifyBenchmark();
  const int photos = argc > 2 ? std::atoi(argv[2]) : 0;
  if (which == "rerun") rerunBenchmark(photos > 0 ? photos : 2000);
  const int width = argc > 3 ? std::atoi(argv[3]) : 0;
  if (which == "shards") shardsBenchmark(photos > 0 ? photos : 300, width > 0 ? width : 256);
  return 0;
}
