/*
 * Generates folders of JPEGs and PNGs and runs tavrin-cli and command lines built on cjxl over
 * them, comparing time, CPU, memory and output size. The commands are plain strings handed to the
 * shell; timed ones are held in a Contender, which gathers one Timing per round, and ratios are
 * formed within a round before the median is taken. Contenders share one folder, so the results of
 * one run must be cleared before the next. The encode benchmark goes on to a folder with a cut
 * JPEG and to peak memory, while the big picture benchmark measures each command once.
 */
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

std::int64_t writeCorpus(const fs::path& folder, int count, double megapixels, bool png,
                         test::Scene scene) {
  fs::create_directories(folder);
  std::int64_t bytes = 0;
  // Solves width * (width * 3 / 4) = pixels, then rounds down: 3.8 megapixels give a width of 2250
  // and a height of 1687, about 3.796 megapixels in fact.
  const int width = static_cast<int>(std::sqrt(megapixels * 1e6 * 4 / 3));
  // Photo-like grain as a camera's; the stripes keep the grain they always had.
  const int noise = scene == test::Scene::Photo ? 4 : 6;
  for (int i = 0; i < count; ++i) {
    // PNG seeds start at 100 and JPEG seeds at 0, so the two kinds share no seed while there are
    // at most 100 JPEGs. The 6 for stripes is for JPEGs; a PNG of stripes gets 3.
    const std::string photo = png ? test::makePng(width, width * 3 / 4, 100 + i,
                                                  scene == test::Scene::Photo ? noise : 3, scene)
                                  : test::makeJpeg({.width = width,
                                                    .height = width * 3 / 4,
                                                    .quality = 90,
                                                    .seed = i,
                                                    .noise = noise,
                                                    .scene = scene});
    bytes += static_cast<std::int64_t>(photo.size());
    // bigPictureBenchmark builds the name photo0.png itself, so a change of naming here must be
    // made there too.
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

// Looks at the folder itself and not below it, which is enough because writeCorpus writes its
// photos side by side. The extension is what follows the last dot, so cjxl's photo0.jpg.jxl counts
// as well.
std::int64_t jxlBytes(const fs::path& corpus) {
  std::int64_t total = 0;
  for (const auto& entry : fs::directory_iterator(corpus)) {
    if (entry.path().extension() == ".jxl") total += static_cast<std::int64_t>(entry.file_size());
  }
  return total;
}

// Runs the command once on the corpus cleared of earlier results.
Timing timeOnce(const fs::path& corpus, const std::string& command) {
  // Leftover JXLs would let tavrin-cli find photos already converted and do less work. A leftover
  // .check.jpg also ends in .jpg, so the find in xargs() would hand it out as one more photo.
  shell("find '" + corpus.string() + "' \\( -name '*.jxl' -o -name '*.check.jpg' \\) -delete");
  Timing t;
  t.cpu = childCpuSeconds([&] { t.wall = seconds([&] { shell(command); }); });
  // Sizes are read straight after the run, because the next call on this folder deletes the files.
  t.written = jxlBytes(corpus);
  return t;
}

std::string loadAverage() {
  std::string load;
  std::getline(std::ifstream("/proc/loadavg"), load);
  // Cuts at the third space: "0.52 0.41 0.30 1/234 5678" becomes "0.52 0.41 0.30". If nothing was
  // read, every find gives npos, npos + 1 wraps to 0, and the result is an empty string.
  return load.substr(0, load.find(' ', load.find(' ', load.find(' ') + 1) + 1));
}

struct Contender {
  const char* name;
  std::string command;
  // One entry per round in round order, whatever place the contender had within the round;
  // medianRatio pairs entries by this index.
  std::vector<Timing> runs;
};

// Every contender once per round, the order reversed every other round so that a load that
// comes and goes falls on all of them alike.
void runRounds(const fs::path& corpus, std::vector<Contender>& contenders, int rounds) {
  for (int r = 0; r < rounds; ++r) {
    for (std::size_t i = 0; i < contenders.size(); ++i) {
      // With three contenders, even rounds run 0, 1, 2 and odd rounds 2, 1, 0.
      Contender& c = contenders[r % 2 == 0 ? i : contenders.size() - 1 - i];
      c.runs.push_back(timeOnce(corpus, c.command));
      std::printf("    round %d: %s %.2f s wall, %.2f s CPU\n", r + 1, c.name, c.runs.back().wall,
                  c.runs.back().cpu);
      std::fflush(stdout);
    }
  }
}

struct Ratio {
  double wall = 0, cpu = 0;
};

// Medians of the per-round ratios of a to b.
Ratio medianRatio(const Contender& a, const Contender& b) {
  std::vector<double> wall, cpu;
  // Both sides of a ratio come from the same round, so load that lasts through a round weighs on
  // both. Rounds that only one side has are left out, and with no rounds at all the medians are 0.
  for (std::size_t r = 0; r < a.runs.size() && r < b.runs.size(); ++r) {
    wall.push_back(a.runs[r].wall / b.runs[r].wall);
    cpu.push_back(a.runs[r].cpu / b.runs[r].cpu);
  }
  return {median(wall), median(cpu)};
}

void printRatio(const Contender& a, const Contender& b, const char* goal) {
  const Ratio r = medianRatio(a, b);
  std::printf("  %s / %s = %.2f wall, %.2f CPU (medians of %zu rounds; goal <= %s)\n", a.name,
              b.name, r.wall, r.cpu, a.runs.size(), goal);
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
    // In a single pass of sh, \$f would stay the literal text $f, so this loop needs a runner that
    // expands the text once more. It is built for footprint.
    return "for f in '" + folder.string() +
           "'/*.jpg; do cjxl \\$f \\$f.jxl --lossless_jpeg=1 -q 100 -e 7 2>/dev/null; done";
  };
  auto measure = [&](const std::string& command, const fs::path& folder) {
    // The quote closes before the wildcard, or the shell would not expand it; -f keeps rm from
    // failing when there is no JXL yet, as before the first run.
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
    // Ratios are kept from every round for the median, while the four Footprints are overwritten,
    // so the KiB and fault figures printed below are the last round's.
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
      "goal <= 1.5)\n"
      "  faulted in per photo over %d photos, one job: tavrin-cli %.1f MB, cjxl %.1f MB\n",
      oursOne.peakKiB, cjxlOne.peakKiB, median(onePeaks), rounds, photos, oursAll.peakKiB,
      cjxlAll.peakKiB, median(batchPeaks), rounds, photos,
      static_cast<double>(oursAll.minorFaults) * 4096 / 1e6 / photos,
      static_cast<double>(cjxlAll.minorFaults) * 4096 / 1e6 / photos);
}

}  // namespace

namespace {

// The photos of one kind of picture and what each contender did with them.
struct Corpus {
  // Also starts the names of the two picture folders, so two corpora must not share a name.
  const char* name;
  test::Scene scene;
  fs::path jpegs = {}, pngs = {};
  std::int64_t jpegBytes = 0, pngBytes = 0;
  // The order is relied on by index: 0 is tavrin-cli and 1 is cjxl alone in both lists. An earlier
  // build, if given, comes last, at 3 for JPEGs and 2 for PNGs.
  std::vector<Contender> jpeg = {}, png = {};
};

constexpr int kJpegs = 12, kPngs = 8;
constexpr double kJpegMegapixels = 3.8, kPngMegapixels = 1.0;

double bitsPerPixel(std::int64_t bytes, int count, double megapixels) {
  // Uses the megapixels asked for, not the slightly smaller size after rounding: 11,400,000 bytes
  // over 12 photos of 3.8 megapixels are 91.2 million bits over 45.6 million pixels, or 2.00.
  return static_cast<double>(bytes) * 8 / (count * megapixels * 1e6);
}

// What a careful user would script: encode, and for a JPEG rebuild it and compare the bytes.
fs::path writeScript(const fs::path& root) {
  const fs::path script = root / "one.sh";
  // The stream is a temporary, closed at the end of this statement, so the script is complete
  // before it is made executable and run. The PNG pattern comes first and takes PNGs in either
  // mode. In check mode the last status is that of cmp, so a rebuilt JPEG that differs makes the
  // whole command fail.
  std::ofstream(script)
      << "#!/bin/sh\n"
         "case \"$1:$2\" in\n"
         "  *:*.png) exec cjxl \"$2\" \"$2.jxl\" -d 0 -e 7 --container=1 2>/dev/null;;\n"
         "  encode:*) exec cjxl \"$2\" \"$2.jxl\" --lossless_jpeg=1 -q 100 -e 7 2>/dev/null;;\n"
         "  check:*) cjxl \"$2\" \"$2.jxl\" --lossless_jpeg=1 -q 100 -e 7 2>/dev/null &&\n"
         "     djxl \"$2.jxl\" \"$2.check.jpg\" 2>/dev/null && cmp -s \"$2\" \"$2.check.jpg\";;\n"
         "esac\n";
  fs::permissions(script, fs::perms::owner_all);
  return script;
}

std::string xargs(const fs::path& script, const fs::path& corpus, const char* mode) {
  // The mode stands before the file name that xargs appends, which makes them $1 and $2 in the
  // script. The null separators keep names with spaces whole, and -n 1 starts the script anew for
  // each photo.
  return "find '" + corpus.string() + "' -type f \\( -name '*.jpg' -o -name '*.png' \\) " +
         "-print0 | xargs -0 -P " + std::to_string(kJobs) + " -n 1 '" + script.string() + "' " +
         mode;
}

// The default worker count is the one xargs() uses, so both sides convert the same number of
// photos at a time.
std::string cli(const fs::path& corpus, const char* program = TAVRIN_CLI_PATH, int jobs = kJobs) {
  return std::string("'") + program + "' compress --jobs " + std::to_string(jobs) +
         " --effort 7 '" + corpus.string() + "' > /dev/null";
}

// Twenty camera-like photos, one of them a 10 MP JPEG cut short, which no encoder can transcode:
// the cost of a folder that holds one damaged file.
void cutPhotoBenchmark(const fs::path& root, const fs::path& script, int rounds) {
  const fs::path folder = root / "cut";
  writeCorpus(folder, 19, kJpegMegapixels, false);
  // Gives 3651 by 2738 pixels, the same rounding as in writeCorpus.
  const int width = static_cast<int>(std::sqrt(10e6 * 4 / 3));
  const std::string whole = test::makeJpeg({.width = width,
                                            .height = width * 3 / 4,
                                            .quality = 90,
                                            .seed = 99,
                                            .noise = 4,
                                            .scene = test::Scene::Photo});
  // Keeps the first half of the bytes, so the file starts as a JPEG does and then breaks off.
  writeBytes(folder / "cut.jpg", whole.substr(0, whole.size() / 2));
  // Both report the cut file as failed; the rest is what counts.
  std::vector<Contender> cut = {
      {"cut tavrin-cli (proven)", cli(folder) + " || true", {}},
      {"xargs cjxl alone", xargs(script, folder, "encode") + " || true", {}}};
  const char* earlier = std::getenv("TAVRIN_BENCH_EARLIER_CLI");
  // Needs || true like the other two: the cut file makes the command report failure, and shell
  // would end the benchmark on that.
  if (earlier) cut.push_back({"cut earlier tavrin-cli", cli(folder, earlier) + " || true", {}});
  runRounds(folder, cut, rounds);
  printRatio(cut[0], cut[1], "0.8 CPU");
  if (earlier) printRatio(cut[2], cut[1], "0.8 CPU");
  for (const Contender& c : cut) {
    // The timed rounds left JXLs behind; without this the extra run for the peak would meet photos
    // already converted.
    shell("rm -f '" + folder.string() + "'/*.jxl");
    std::printf("  peak of the largest process, %s: %ld KiB\n", c.name,
                footprint(c.command, root).peakKiB);
  }
}

}  // namespace

void encodeBenchmark(int rounds) {
  const fs::path root = makeTempDir("tavrin-bench-encode");
  // The photo-like corpus must stay first: sideBySide takes the contender names from corpora[0],
  // and memoryBenchmark gets its JPEG folder.
  std::vector<Corpus> corpora = {{"photo-like", test::Scene::Photo},
                                 {"stripes", test::Scene::Stripes}};
  for (Corpus& c : corpora) {
    c.jpegs = root / (std::string(c.name) + "-jpeg");
    c.pngs = root / (std::string(c.name) + "-png");
    c.jpegBytes = writeCorpus(c.jpegs, kJpegs, kJpegMegapixels, false, c.scene);
    c.pngBytes = writeCorpus(c.pngs, kPngs, kPngMegapixels, true, c.scene);
    std::printf(
        "encode %s: %d JPEGs of %.1f MP (%.1f MB, %.2f bits per pixel) and %d PNGs of %.0f MP "
        "(%.1f MB, %.2f bits per pixel)\n",
        c.name, kJpegs, kJpegMegapixels, static_cast<double>(c.jpegBytes) / 1048576.0,
        bitsPerPixel(c.jpegBytes, kJpegs, kJpegMegapixels), kPngs, kPngMegapixels,
        static_cast<double>(c.pngBytes) / 1048576.0,
        bitsPerPixel(c.pngBytes, kPngs, kPngMegapixels));
  }
  std::printf("  %d at a time, effort 7; load average at the start %s\n", kJobs,
              loadAverage().c_str());
  std::fflush(stdout);

  const fs::path script = writeScript(root);
  // An earlier build of tavrin-cli, to see that a change costs no speed.
  const char* earlier = std::getenv("TAVRIN_BENCH_EARLIER_CLI");
  for (Corpus& c : corpora) {
    std::printf("  %s:\n", c.name);
    c.jpeg = {{"tavrin-cli (proven)", cli(c.jpegs), {}},
              {"xargs cjxl alone", xargs(script, c.jpegs, "encode"), {}},
              {"xargs cjxl+djxl+cmp", xargs(script, c.jpegs, "check"), {}}};
    if (earlier) c.jpeg.push_back({"earlier tavrin-cli", cli(c.jpegs, earlier), {}});
    runRounds(c.jpegs, c.jpeg, rounds);
    c.png = {{"PNG tavrin-cli (proven)", cli(c.pngs), {}},
             {"xargs cjxl -d 0 alone", xargs(script, c.pngs, "encode"), {}}};
    if (earlier) c.png.push_back({"PNG earlier tavrin-cli", cli(c.pngs, earlier), {}});
    runRounds(c.pngs, c.png, rounds);
  }
  std::printf("  ratios, medians of %d rounds (goals on the photo-like pictures):\n", rounds);
  // Prints one comparison for both corpora on one line; a and b are places in the contender lists.
  // For example (false, 0, 2) sets tavrin-cli on JPEGs against cjxl, djxl and cmp together.
  auto sideBySide = [&](bool png, std::size_t a, std::size_t b, const char* goal) {
    const Contender& first = (png ? corpora[0].png : corpora[0].jpeg)[a];
    std::printf("  %-26s / %-20s", first.name, (png ? corpora[0].png : corpora[0].jpeg)[b].name);
    for (const Corpus& c : corpora) {
      const std::vector<Contender>& runs = png ? c.png : c.jpeg;
      const Ratio r = medianRatio(runs[a], runs[b]);
      std::printf("  %s %.2f CPU %.2f wall", c.name, r.cpu, r.wall);
    }
    std::printf("  (goal <= %s)\n", goal);
  };
  sideBySide(false, 0, 1, "0.6 CPU");
  sideBySide(false, 0, 2, "0.55");
  sideBySide(true, 0, 1, "0.9 CPU");
  if (earlier) {
    // Places 3 and 2 exist only when an earlier build was pushed after the three JPEG and two PNG
    // contenders, hence the condition.
    sideBySide(false, 0, 3, "1.03");
    sideBySide(true, 0, 2, "1.03");
  }
  for (const Corpus& c : corpora) {
    // Takes the sizes of the last round, so at least one round must have run: back() on an empty
    // list is undefined.
    std::printf(
        "  %s results: JPEG %lld bytes by tavrin-cli, %lld by cjxl; PNG %lld by "
        "tavrin-cli, %lld by cjxl\n",
        c.name, static_cast<long long>(c.jpeg[0].runs.back().written),
        static_cast<long long>(c.jpeg[1].runs.back().written),
        static_cast<long long>(c.png[0].runs.back().written),
        static_cast<long long>(c.png[1].runs.back().written));
  }
  cutPhotoBenchmark(root, script, rounds);
  memoryBenchmark(root, corpora[0].jpegs, kJpegs, rounds);
  std::printf("  load average at the end %s\n", loadAverage().c_str());
  fs::remove_all(root);
}

void bigPictureBenchmark(double megapixels) {
  const fs::path root = makeTempDir("tavrin-bench-big");
  const fs::path folder = root / "big";
  const std::int64_t bytes = writeCorpus(folder, 1, megapixels, true);
  std::printf("big: one photo-like PNG of %.0f MP (%.1f MB), effort 7; load average %s\n",
              megapixels, static_cast<double>(bytes) / 1048576.0, loadAverage().c_str());
  std::fflush(stdout);
  const std::string png = (folder / "photo0.png").string();
  // Each command runs once, without rounds or medians. The second entry leaves the job count to
  // the default of cli(), kJobs, which its label repeats as 2.
  const struct {
    const char* name;
    std::string command;
  } contenders[] = {
      {"tavrin-cli --jobs 1", cli(folder, TAVRIN_CLI_PATH, 1)},
      {"tavrin-cli --jobs 2", cli(folder)},
      {"cjxl -d 0", "cjxl '" + png + "' '" + png + ".jxl' -d 0 -e 7 --container=1 2>/dev/null"},
  };
  for (const auto& c : contenders) {
    // Clears the previous contender's JXL, so that the size printed below belongs to this one
    // alone.
    shell("rm -f '" + folder.string() + "'/*.jxl");
    Footprint f;
    // Peak and CPU come from the same run: footprint works inside the CPU measurement, which
    // therefore also counts other child processes that footprint waits for.
    const double cpu = childCpuSeconds([&] { f = footprint(c.command, root); });
    // KiB become decimal gigabytes: 1,464,844 KiB * 1024 / 1e9 prints as 1.50, the unit of the
    // goal below.
    std::printf("  %-20s peak %.2f GB, %.1f s CPU, result %lld bytes\n", c.name,
                static_cast<double>(f.peakKiB) * 1024 / 1e9, cpu,
                static_cast<long long>(jxlBytes(folder)));
    std::fflush(stdout);
  }
  std::printf("  goal: one job's peak <= 1.5 GB, or the picture converted with fewer jobs\n");
  fs::remove_all(root);
}

}  // namespace tavrin::bench
