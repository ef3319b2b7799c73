/*
 * Generates folders of JPEGs and times tavrin-cli over them through shell command lines. One
 * benchmark runs the same compress command twice over one folder and reads the counts back from
 * the JSON reports; the other sets one process with three workers against GNU parallel starting
 * one-worker processes. Both take wall and child CPU seconds from measure, print the second side
 * over the first as ratios, and remove their folder at the end.
 */
#include "cli_archive_bench.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "bench_helpers.h"
#include "support/pictures.h"

namespace fs = std::filesystem;

namespace tavrin::bench {

namespace {

constexpr int kFolders = 20;

// Photos with grain, 4:3 and `width` pixels wide, spread over folders as an archive would be.
fs::path makeCorpus(const char* name, int photos, int width) {
  const fs::path root = makeTempDir(name);
  for (int i = 0; i < photos; ++i) {
    // Photos go round the folders in turn: with kFolders at 20, photo 20 joins photo 0 in album0,
    // and 2000 photos make 100 per folder.
    const fs::path folder = root / ("album" + std::to_string(i % kFolders));
    fs::create_directories(folder);
    writeBytes(
        folder / ("IMG_" + std::to_string(i) + ".jpg"),
        tavrin::test::makeJpeg(
            {.width = width, .height = width * 3 / 4, .quality = 90, .seed = i, .noise = 4}));
  }
  return root;
}

// A count from the summary line of a JSON report.
long summaryField(const fs::path& report, const std::string& key) {
  // A report that can't be opened yields no lines, so summary stays empty and the result is -1, as
  // for a key that isn't there. If several summary lines occur, the last one counts.
  std::ifstream in(report);
  std::string line, summary;
  while (std::getline(in, line)) {
    if (line.find("\"type\":\"summary\"") != std::string::npos) summary = line;
  }
  const std::size_t at = summary.find("\"" + key + "\":");
  // The 3 stands for the two quotes and the colon: for converted, 9 + 3 characters are skipped and
  // atol starts at the digits. The leading quote in the pattern keeps converted from matching
  // inside already_converted.
  return at == std::string::npos ? -1 : std::atol(summary.c_str() + at + key.size() + 3);
}

struct Cost {
  double wall = 0, cpu = 0;
};

Cost measure(const std::string& command) {
  Cost c;
  // The wall clock runs inside the CPU measurement, so a single run of the command gives both
  // figures.
  c.cpu = childCpuSeconds([&] { c.wall = seconds([&] { shell(command); }); });
  return c;
}

}  // namespace

void rerunBenchmark(int photos) {
  const fs::path root = makeCorpus("tavrin-bench-rerun", photos, 256);
  // Ends inside an open quote: each call below appends its report path and the closing quote.
  const std::string cli = std::string("'") + TAVRIN_CLI_PATH + "' compress --jobs 2 --json '" +
                          root.string() + "' 2>/dev/null > '";
  std::printf("rerun: %d JPEGs (256x192) in %d folders\n", photos, kFolders);
  std::fflush(stdout);
  const Cost first = measure(cli + (root / "first.jsonl").string() + "'");
  // Has to follow the first run with nothing cleared between them, since the JXLs left there are
  // what make this a rerun.
  const Cost again = measure(cli + (root / "again.jsonl").string() + "'");
  std::printf("  first run: %.1f s wall, %.1f s CPU; %ld converted\n", first.wall, first.cpu,
              summaryField(root / "first.jsonl", "converted"));
  std::printf("  rerun:     %.1f s wall, %.1f s CPU; %ld already converted, %ld converted\n",
              again.wall, again.cpu, summaryField(root / "again.jsonl", "already_converted"),
              summaryField(root / "again.jsonl", "converted"));
  std::printf("rerun ratio rerun/first = %.3f CPU, %.3f wall\n", again.cpu / first.cpu,
              again.wall / first.wall);
  fs::remove_all(root);
}

void shardsBenchmark(int photos, int width) {
  const fs::path root = makeCorpus("tavrin-bench-shards", photos, width);
  const std::string r = root.string(), cli = std::string("'") + TAVRIN_CLI_PATH + "'";
  const std::string clean = "find '" + r + "' -name '*.jxl' -delete";
  const std::string one = cli + " compress --jobs 3 --json '" + r + "' >/dev/null 2>&1";
  // With -X parallel puts many file names on one command line, so a process start is shared by
  // many photos. Three jobs of one worker match the three workers of the other side.
  const std::string sharded = "find '" + r + "' -name '*.jpg' -print0 | parallel -0 -X --jobs 3 " +
                              cli + " compress --jobs 1 --json -- >/dev/null 2>&1";
  std::printf("shards: %d JPEGs (%dx%d); 3 workers either way\n", photos, width, width * 3 / 4);
  std::fflush(stdout);
  // Sides alternate within each round so that both meet the same load from other programs;
  // the ratio is taken over the sums.
  Cost sum[2];
  for (int round = 0; round < 3; ++round) {
    Cost c[2];
    // Round 0 runs side 0 then 1, round 1 runs 1 then 0, round 2 again 0 then 1.
    for (int side : {round % 2, 1 - round % 2}) {
      shell(clean);
      c[side] = measure(side == 0 ? one : sharded);
      sum[side].wall += c[side].wall;
      sum[side].cpu += c[side].cpu;
    }
    std::printf(
        "  round %d: one process --jobs 3 %.1f s CPU (%.1f s wall), parallel -X --jobs 3 "
        "%.1f s CPU (%.1f s wall): %.3f\n",
        round + 1, c[0].cpu, c[0].wall, c[1].cpu, c[1].wall, c[1].cpu / c[0].cpu);
    std::fflush(stdout);
  }
  std::printf("shards ratio parallel/one = %.3f CPU (goal <= 1.05), %.3f wall\n",
              sum[1].cpu / sum[0].cpu, sum[1].wall / sum[0].wall);
  fs::remove_all(root);
}

}  // namespace tavrin::bench
