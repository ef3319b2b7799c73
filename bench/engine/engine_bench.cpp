// Side-by-side timings of the engine against plain shell tools, printed as ratios.
//   engine_bench scan    ScanInputs vs find -printf over a generated tree of 100,000 files
//   engine_bench batch   tavrin-cli compress --jobs 2 vs xargs -P 2 pipelines of cjxl + djxl +
//                        cmp and of cjxl alone, over generated JPEGs; and over generated PNGs
//                        (proven by their pixels) vs cjxl alone. One run each: the machine is
//                        shared, so run it once and note the load.
//   engine_bench restore tavrin-cli restore --jobs 2 vs xargs -P 2 djxl alone over the JXLs of
//                        generated JPEGs, median of alternating runs
//   engine_bench rerun [N]   a rerun of tavrin-cli over N converted photos vs the first run
//   engine_bench shards [N] [WIDTH]  GNU parallel shards vs one tavrin-cli with as many
//                        workers, over N photos WIDTH pixels wide (default 300 of 256)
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

// Writes `count` photos of about `megapixels` into folder; returns their total size.
std::int64_t writeCorpus(const fs::path& folder, int count, double megapixels, bool png) {
  fs::create_directories(folder);
  std::int64_t bytes = 0;
  const int width = static_cast<int>(std::sqrt(megapixels * 1e6 * 4 / 3));
  for (int i = 0; i < count; ++i) {
    const std::string photo =
        png ? tavrin::test::makePng(width, width * 3 / 4, 100 + i, 3)
            : tavrin::test::makeJpeg(
                  {.width = width, .height = width * 3 / 4, .quality = 90, .seed = i, .noise = 6});
    bytes += static_cast<std::int64_t>(photo.size());
    writeBytes(folder / ("photo" + std::to_string(i) + (png ? ".png" : ".jpg")), photo);
  }
  return bytes;
}

struct Timing {
  double wall = 0, cpu = 0;
};

// Runs the command once on a corpus cleared of earlier results.
Timing timeOnce(const std::string& corpus, const std::string& command) {
  shell("find '" + corpus + "' \\( -name '*.jxl' -o -name '*.check.jpg' \\) -delete");
  Timing t;
  t.cpu = childCpuSeconds([&] { t.wall = seconds([&] { shell(command); }); });
  return t;
}

void printRatio(const char* what, const Timing& a, const Timing& b, const char* goal) {
  std::printf("  %s = %.2f wall, %.2f CPU (%s)\n", what, a.wall / b.wall, a.cpu / b.cpu, goal);
}

void batchBenchmark() {
  const fs::path root = makeTempDir("tavrin-bench-batch");
  const fs::path jpegs = root / "jpeg", pngs = root / "png";
  const std::int64_t jpegBytes = writeCorpus(jpegs, 12, 3.8, false);
  const std::int64_t pngBytes = writeCorpus(pngs, 8, 1.0, true);
  std::printf("batch: 12 JPEGs of 3.8 MP (%.1f MB) and 8 PNGs of 1 MP (%.1f MB), 2 at a time\n",
              static_cast<double>(jpegBytes) / 1048576.0,
              static_cast<double>(pngBytes) / 1048576.0);
  std::fflush(stdout);

  // What a careful user would script: encode, and for a JPEG rebuild it and compare the bytes.
  const fs::path script = root / "one.sh";
  std::ofstream(script)
      << "#!/bin/sh\n"
         "case \"$1:$2\" in\n"
         "  *:*.png) exec cjxl \"$2\" \"$2.jxl\" -d 0 -e 7 --container=1 2>/dev/null;;\n"
         "  encode:*) exec cjxl \"$2\" \"$2.jxl\" --lossless_jpeg=1 -q 100 -e 7 2>/dev/null;;\n"
         "  check:*) cjxl \"$2\" \"$2.jxl\" --lossless_jpeg=1 -q 100 -e 7 2>/dev/null &&\n"
         "     djxl \"$2.jxl\" \"$2.check.jpg\" 2>/dev/null && cmp -s \"$2\" \"$2.check.jpg\";;\n"
         "esac\n";
  fs::permissions(script, fs::perms::owner_all);
  auto xargs = [&](const fs::path& corpus, const char* mode) {
    return "find '" + corpus.string() + "' -type f \\( -name '*.jpg' -o -name '*.png' \\) " +
           "-print0 | xargs -0 -P 2 -n 1 '" + script.string() + "' " + mode;
  };
  auto cli = [&](const fs::path& corpus) {
    return std::string("'") + TAVRIN_CLI_PATH + "' compress --jobs 2 --effort 7 '" +
           corpus.string() + "' > /dev/null";
  };
  const Timing jpegCli = timeOnce(jpegs.string(), cli(jpegs));
  const Timing jpegChecked = timeOnce(jpegs.string(), xargs(jpegs, "check"));
  const Timing jpegEncoded = timeOnce(jpegs.string(), xargs(jpegs, "encode"));
  const Timing pngCli = timeOnce(pngs.string(), cli(pngs));
  const Timing pngEncoded = timeOnce(pngs.string(), xargs(pngs, "encode"));
  std::printf("  JPEG: tavrin-cli %.1f s, cjxl+djxl+cmp %.1f s, cjxl alone %.1f s (wall)\n",
              jpegCli.wall, jpegChecked.wall, jpegEncoded.wall);
  std::printf("  PNG: tavrin-cli %.1f s, cjxl alone %.1f s (wall)\n", pngCli.wall, pngEncoded.wall);
  printRatio("JPEG tavrin-cli / xargs cjxl+djxl+cmp", jpegCli, jpegChecked, "goal <= 0.75");
  printRatio("JPEG tavrin-cli / xargs cjxl alone", jpegCli, jpegEncoded, "goal <= 1.6");
  printRatio("PNG tavrin-cli with pixel proof / xargs cjxl alone", pngCli, pngEncoded,
             "the proof's cost");
  fs::remove_all(root);
}

// Runs the command once on a folder of JXLs cleared of earlier restores.
Timing restoreOnce(const fs::path& jxls, const std::string& command) {
  shell("find '" + jxls.string() + "' -name '*.jpg' -delete");
  Timing t;
  t.cpu = childCpuSeconds([&] { t.wall = seconds([&] { shell(command); }); });
  return t;
}

void restoreBenchmark() {
  const fs::path root = makeTempDir("tavrin-bench-restore");
  const fs::path jxls = root / "jxl";
  const std::int64_t jpegBytes = writeCorpus(jxls, 12, 3.8, false);
  const std::string cli = std::string("'") + TAVRIN_CLI_PATH + "'";
  shell(cli + " compress --jobs 2 --source delete '" + jxls.string() + "' > /dev/null");
  std::printf("restore: the JXLs of 12 JPEGs of 3.8 MP (%.1f MB), 2 at a time\n",
              static_cast<double>(jpegBytes) / 1048576.0);
  std::fflush(stdout);
  const std::string ours = cli + " restore --jobs 2 '" + jxls.string() + "' > /dev/null";
  const std::string djxl = "find '" + jxls.string() +
                           "' -name '*.jxl' -print0 | xargs -0 -P 2 -I{} djxl {} {}.jpg "
                           "2>/dev/null";
  std::vector<double> wall, cpu;
  for (int pair = 0; pair < 5; ++pair) {
    const Timing a = restoreOnce(jxls, ours), b = restoreOnce(jxls, djxl);
    wall.push_back(a.wall / b.wall);
    cpu.push_back(a.cpu / b.cpu);
    std::printf("  pair %d: tavrin-cli %.2f s, djxl %.2f s (wall)\n", pair + 1, a.wall, b.wall);
  }
  std::printf(
      "  restore tavrin-cli (proven) / xargs djxl alone = %.2f wall, %.2f CPU "
      "(medians of 5 pairs; goal <= 0.8)\n",
      median(wall), median(cpu));
  fs::remove_all(root);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string which = argc > 1 ? argv[1] : "all";
  if (which == "scan" || which == "all") scanBenchmark();
  if (which == "batch" || which == "all") batchBenchmark();
  if (which == "restore") restoreBenchmark();
  const int photos = argc > 2 ? std::atoi(argv[2]) : 0;
  if (which == "rerun") rerunBenchmark(photos > 0 ? photos : 2000);
  const int width = argc > 3 ? std::atoi(argv[3]) : 0;
  if (which == "shards") shardsBenchmark(photos > 0 ? photos : 300, width > 0 ? width : 256);
  return 0;
}
