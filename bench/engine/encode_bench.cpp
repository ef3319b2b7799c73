#include "encode_bench.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench_helpers.h"
#include "support/pictures.h"

namespace fs = std::filesystem;

namespace tavrin::bench {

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

namespace {

constexpr int kJobs = 2;

struct Timing {
  double wall = 0, cpu = 0;
  std::int64_t written = 0;  // bytes of JXL left in the corpus
};

std::int64_t jxlBytes(const fs::path& corpus) {
  std::int64_t total = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() == ".jxl") total += static_cast<std::int64_t>(entry.file_size());
  }
  return total;
}

// Runs the command once on the corpus cleared of earlier results.
Timing timeOnce(const fs::path& corpus, const std::string& command) {
  shell("find '" + corpus.string() + "' \\( -name '*.jxl' -o -name '*.check.jpg' \\) -delete");
  Timing t;
  t.cpu = childCpuSeconds([&] { t.wall = seconds([&] { shell(command); }); });
  t.written = jxlBytes(corpus);
  return t;
}

std::string loadAverage() {
  std::string load;
  std::getline(std::ifstream("/proc/loadavg"), load);
  return load.substr(0, load.find(' ', load.find(' ', load.find(' ') + 1) + 1));
}

struct Contender {
  const char* name;
  std::string command;
  std::vector<Timing> runs;
};

// Every contender once per round, the order reversed every other round so that a load that
// comes and goes falls on all of them alike.
void runRounds(const fs::path& corpus, std::vector<Contender>& contenders, int rounds) {
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      Contender& c = contenders[r % 2 == 0 ? i : contenders.size() - 1 - i];
      c.runs.push_back(timeOnce(corpus, c.command));
      std::printf("    round %d: %s %.2f s wall, %.2f s CPU\n", r + 1, c.name, c.runs.back().wall,
                  c.runs.back().cpu);
      std::fflush(stdout);
    }
  }
}

// Medians of the per-round ratios of a to b.
void printRatio(const Contender& a, const Contender& b, const char* goal) {
  std::vector<double> wall, cpu;
  for (std::size_t r = 0; r < a.runs.size() && r < b.runs.size(); ++r) {
    wall.push_back(a.runs[r].wall / b.runs[r].wall);
    cpu.push_back(a.runs[r].cpu / b.runs[r].cpu);
  }
  std::printf("  %s / %s = %.2f wall, %.2f CPU (medians of %zu rounds; goal <= %s)\n", a.name,
              b.name, median(wall), median(cpu), wall.size(), goal);
}

// One job: its peak on one photo against cjxl's, its peak over the whole corpus against cjxl's
// on the photo that needs most (a worker keeps memory from photo to photo), and the memory it
// faults in per photo over the corpus (a worker that reuses its buffers faults in little after
// the first photo).
void memoryBenchmark(const fs::path& root, const fs::path& corpus, int photos, int rounds) {
  const fs::path one = root / "one";
  writeCorpus(one, 1, 3.8, false);
  auto ours = [](const fs::path& folder) {
    return std::string("'") + TAVRIN_CLI_PATH + "' compress --jobs 1 --effort 7 '" +
           folder.string() + "' > /dev/null";
  };
  // One cjxl after another: the peak is that of the photo that needed most.
  auto cjxl = [](const fs::path& folder) {
    return "for f in '" + folder.string() +
           "'/*.jpg; do cjxl \\$f \\$f.jxl --lossless_jpeg=1 -q 100 -e 7 2>/dev/null; done";
  };
  auto measure = [&](const std::string& command, const fs::path& folder) {
    shell("rm -f '" + folder.string() + "'/*.jxl");
    return footprint(command, root);
  };
  auto ratio = [](const Footprint& a, const Footprint& b) {
    return static_cast<double>(a.peakKiB) / static_cast<double>(b.peakKiB);
  };
  std::vector<double> onePeaks, batchPeaks;
  Footprint oursOne, cjxlOne, oursAll, cjxlAll;
  for (int r = 0; r < rounds; ++r) {
    oursOne = measure(ours(one), one);
    cjxlOne = measure(cjxl(one), one);
    onePeaks.push_back(ratio(oursOne, cjxlOne));
    oursAll = measure(ours(corpus), corpus);
    cjxlAll = measure(cjxl(corpus), corpus);
    batchPeaks.push_back(ratio(oursAll, cjxlAll));
  }
  std::printf(
      "  one job on one 3.8 MP JPEG: peak tavrin-cli %ld KiB, cjxl %ld KiB (last round)\n"
      "  tavrin-cli / cjxl peak, one photo = %.2f (median of %d rounds)\n"
      "  one job over %d photos: peak tavrin-cli %ld KiB, cjxl on its largest photo %ld KiB\n"
      "  tavrin-cli batch peak / cjxl's largest one-photo peak = %.2f (median of %d rounds; "
      "goal <= 1.2)\n"
      "  faulted in per photo over %d photos, one job: tavrin-cli %.1f MB, cjxl %.1f MB\n",
      oursOne.peakKiB, cjxlOne.peakKiB, median(onePeaks), rounds, photos, oursAll.peakKiB,
      cjxlAll.peakKiB, median(batchPeaks), rounds, photos,
      static_cast<double>(oursAll.minorFaults) * 4096 / 1e6 / photos,
      static_cast<double>(cjxlAll.minorFaults) * 4096 / 1e6 / photos);
}

}  // namespace

void encodeBenchmark(int rounds) {
  const fs::path root = makeTempDir("tavrin-bench-encode");
  const fs::path jpegs = root / "jpeg", pngs = root / "png";
  const std::int64_t jpegBytes = writeCorpus(jpegs, 12, 3.8, false);
  const std::int64_t pngBytes = writeCorpus(pngs, 8, 1.0, true);
  std::printf(
      "encode: 12 JPEGs of 3.8 MP (%.1f MB) and 8 PNGs of 1 MP (%.1f MB), %d at a time, effort 7; "
      "load average at the start %s\n",
      static_cast<double>(jpegBytes) / 1048576.0, static_cast<double>(pngBytes) / 1048576.0, kJobs,
      loadAverage().c_str());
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
           "-print0 | xargs -0 -P " + std::to_string(kJobs) + " -n 1 '" + script.string() + "' " +
           mode;
  };
  auto cli = [&](const fs::path& corpus, const char* program = TAVRIN_CLI_PATH) {
    return std::string("'") + program + "' compress --jobs " + std::to_string(kJobs) +
           " --effort 7 '" + corpus.string() + "' > /dev/null";
  };

  std::vector<Contender> jpeg = {{"tavrin-cli (proven)", cli(jpegs), {}},
                                 {"xargs cjxl alone", xargs(jpegs, "encode"), {}},
                                 {"xargs cjxl+djxl+cmp", xargs(jpegs, "check"), {}}};
  // An earlier build of tavrin-cli, to see that a change costs no speed.
  const char* earlier = std::getenv("TAVRIN_BENCH_EARLIER_CLI");
  if (earlier) jpeg.push_back({"earlier tavrin-cli", cli(jpegs, earlier), {}});
  runRounds(jpegs, jpeg, rounds);
  std::vector<Contender> png = {{"PNG tavrin-cli (proven)", cli(pngs), {}},
                                {"xargs cjxl -d 0 alone", xargs(pngs, "encode"), {}}};
  if (earlier) png.push_back({"PNG earlier tavrin-cli", cli(pngs, earlier), {}});
  runRounds(pngs, png, rounds);
  std::printf(
      "  results: JPEG %lld bytes by tavrin-cli, %lld by cjxl; PNG %lld by tavrin-cli, "
      "%lld by cjxl\n",
      static_cast<long long>(jpeg[0].runs.back().written),
      static_cast<long long>(jpeg[1].runs.back().written),
      static_cast<long long>(png[0].runs.back().written),
      static_cast<long long>(png[1].runs.back().written));
  printRatio(jpeg[0], jpeg[1], "0.75");
  printRatio(jpeg[0], jpeg[2], "0.55");
  printRatio(png[0], png[1], "1.0");
  if (earlier) {
    printRatio(jpeg[0], jpeg[3], "1.03");
    printRatio(png[0], png[2], "1.03");
  }
  memoryBenchmark(root, jpegs, 12, rounds);
  std::printf("  load average at the end %s\n", loadAverage().c_str());
  fs::remove_all(root);
}

}  // namespace tavrin::bench
