#include "restore_bench.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "bench_helpers.h"
#include "encode_bench.h"

namespace fs = std::filesystem;

namespace tavrin::bench {

namespace {

constexpr int kPairs = 5;

std::string cli(const std::string& arguments) {
  return std::string("'") + TAVRIN_CLI_PATH + "' " + arguments;
}

// The JXLs of 12 JPEGs of 3.8 MP in folder, converted with their sources deleted, as a restore or
// a check finds them years later.
void convertedJpegs(const fs::path& folder, const char* what) {
  const std::int64_t jpegBytes = writeCorpus(folder, 12, 3.8, false);
  shell(cli("compress --jobs 2 --source delete '" + folder.string() + "' > /dev/null"));
  std::printf("%s: the JXLs of 12 JPEGs of 3.8 MP (%.1f MB), 2 at a time\n", what,
              static_cast<double>(jpegBytes) / 1048576.0);
  std::fflush(stdout);
}

// Each JXL of the folder given to djxl, 2 at a time, to the output named.
std::string djxlEach(const fs::path& folder, const std::string& output) {
  return "find '" + folder.string() + "' -name '*.jxl' -print0 | xargs -0 -P 2 -I{} djxl {} " +
         output + " 2>/dev/null";
}

struct Timing {
  double wall = 0, cpu = 0;
};

// Runs the command once on the folder cleared of earlier restores.
Timing timedOnce(const fs::path& folder, const std::string& command) {
  shell("find '" + folder.string() + "' -name '*.jpg' -delete");
  Timing t;
  t.cpu = childCpuSeconds([&] { t.wall = seconds([&] { shell(command); }); });
  return t;
}

// Ours and theirs in alternating pairs, each pair's ratio printed; the medians of the ratios.
Timing medianRatios(const fs::path& folder, const std::string& ours, const std::string& theirs,
                    const char* theirName) {
  std::vector<double> wall, cpu;
  for (int pair = 0; pair < kPairs; ++pair) {
    const Timing a = timedOnce(folder, ours), b = timedOnce(folder, theirs);
    wall.push_back(a.wall / b.wall);
    cpu.push_back(a.cpu / b.cpu);
    std::printf("  pair %d: tavrin-cli %.2f s, %s %.2f s (wall); %.2f s, %.2f s (CPU)\n", pair + 1,
                a.wall, theirName, b.wall, a.cpu, b.cpu);
    std::fflush(stdout);
  }
  return {median(wall), median(cpu)};
}

}  // namespace

void restoreBenchmark() {
  const fs::path root = makeTempDir("tavrin-bench-restore");
  const fs::path jxls = root / "jxl";
  convertedJpegs(jxls, "restore");
  const Timing ratio =
      medianRatios(jxls, cli("restore --jobs 2 '" + jxls.string() + "' > /dev/null"),
                   djxlEach(jxls, "{}.jpg"), "djxl");
  std::printf(
      "  restore tavrin-cli (proven) / xargs djxl alone = %.2f wall, %.2f CPU "
      "(medians of %d pairs; goal <= 0.8)\n",
      ratio.wall, ratio.cpu, kPairs);
  fs::remove_all(root);
}

void verifyBenchmark() {
  const fs::path root = makeTempDir("tavrin-bench-verify");
  const fs::path jxls = root / "jxl";
  convertedJpegs(jxls, "verify");
  // djxl names the output's format by its extension: these lead nowhere.
  fs::create_symlink("/dev/null", root / "nowhere.jpg");
  fs::create_symlink("/dev/null", root / "nowhere.ppm");
  const std::string ours = cli("verify --jobs 2 '" + jxls.string() + "' > /dev/null");
  const Timing jpeg = medianRatios(
      jxls, ours, djxlEach(jxls, "'" + (root / "nowhere.jpg").string() + "'"), "djxl to JPEG");
  const Timing pixels = medianRatios(
      jxls, ours, djxlEach(jxls, "'" + (root / "nowhere.ppm").string() + "'"), "djxl to pixels");
  std::printf(
      "  verify tavrin-cli (checked) / xargs djxl rebuilding the JPEG, unchecked = %.2f wall, "
      "%.2f CPU\n"
      "  verify tavrin-cli (checked) / xargs djxl decoding the pixels, unchecked = %.2f wall, "
      "%.2f CPU\n"
      "  (medians of %d pairs; goal <= 0.35)\n",
      jpeg.wall, jpeg.cpu, pixels.wall, pixels.cpu, kPairs);

  // One job over every file, so that its peak is that of the file that needed most.
  const Footprint check =
      footprint(cli("verify --jobs 1 '" + jxls.string() + "' > /dev/null"), root);
  const Footprint restore =
      footprint(cli("restore --jobs 1 '" + jxls.string() + "' > /dev/null"), root);
  std::printf(
      "  one job over 12 files: peak verify %ld KiB, restore %ld KiB\n"
      "  verify / restore peak = %.2f (goal <= 1.0)\n",
      check.peakKiB, restore.peakKiB,
      static_cast<double>(check.peakKiB) / static_cast<double>(restore.peakKiB));
  fs::remove_all(root);
}

}  // namespace tavrin::bench
