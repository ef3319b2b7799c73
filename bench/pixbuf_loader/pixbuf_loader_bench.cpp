// A 12-megapixel photo through the JPEG XL loader against GdkPixbuf's own loaders on the file it
// came from: a 256-pixel thumbnail and a full decode of a JPEG-carrying JXL against the JPEG, a
// full decode of a lossless JXL against the PNG, and the peak memory of full decodes, each in a
// process of its own; then the loader against djxl on the same files, the floor libjxl sets. Rounds
// alternate the two sides; each ratio is the median of the rounds'.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench_helpers.h"
#include "support/files.h"
#include "support/pictures.h"

using namespace tavrin;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
constexpr int kRounds = 5;

void load(const std::string& path, int side) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = side > 0 ? gdk_pixbuf_new_from_file_at_size(path.c_str(), side, side, &error)
                               : gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (pixbuf == nullptr) {
    std::fprintf(stderr, "%s: %s\n", path.c_str(), error->message);
    std::exit(1);
  }
  g_object_unref(pixbuf);
}

// Median over the rounds of (ours / theirs), with the median times.
void compare(const char* what, const std::function<void()>& ours,
             const std::function<void()>& theirs) {
  std::vector<double> ratios, oursTimes, theirsTimes;
  // Warm the caches and the loaders.
  ours();
  theirs();
  for (int round = 0; round < kRounds; ++round) {
    const double t = bench::seconds(theirs);
    const double o = bench::seconds(ours);
    ratios.push_back(o / t);
    oursTimes.push_back(o);
    theirsTimes.push_back(t);
  }
  std::printf("%-48s %7.1f ms  vs %7.1f ms   ratio %.2f\n", what, bench::median(oursTimes) * 1e3,
              bench::median(theirsTimes) * 1e3, bench::median(ratios));
}

void compare(const char* what, const std::string& ours, const std::string& theirs, int side) {
  compare(
      what, [&] { load(ours, side); }, [&] { load(theirs, side); });
}

// Peak resident kilobytes of this program decoding one file in a process of its own, as the
// process itself counts them: a spawned child's own rusage starts from its parent's peak.
long peakKilobytes(const char* self, const std::string& path) {
  const std::string command = std::string("'") + self + "' --decode '" + path + "'";
  FILE* child = popen(command.c_str(), "r");
  if (child == nullptr) return -1;
  long kilobytes = -1;
  if (std::fscanf(child, "%ld", &kilobytes) != 1) kilobytes = -1;
  return pclose(child) == 0 ? kilobytes : -1;
}

// The high-water mark of this process's resident memory.
long ownPeakKilobytes() {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.starts_with("VmHWM:")) return std::stol(line.substr(6));
  }
  return -1;
}

void comparePeaks(const char* self, const std::string& ours, const std::string& theirs) {
  std::vector<double> ratios;
  long o = 0, t = 0;
  for (int round = 0; round < 3; ++round) {
    t = peakKilobytes(self, theirs);
    o = peakKilobytes(self, ours);
    ratios.push_back(static_cast<double>(o) / static_cast<double>(t));
  }
  std::printf("%-44s %7.1f MB  vs %7.1f MB   ratio %.2f\n", "peak memory, full decode",
              static_cast<double>(o) / 1024, static_cast<double>(t) / 1024, bench::median(ratios));
}

}  // namespace

int main(int argc, char** argv) {
  setenv("GDK_PIXBUF_MODULE_FILE", TAVRIN_PIXBUF_CACHE, 1);
  if (argc == 3 && std::string(argv[1]) == "--decode") {
    load(argv[2], 0);
    std::printf("%ld\n", ownPeakKilobytes());
    return 0;
  }
  const std::filesystem::path dir = bench::makeTempDir("pixbuf-loader-bench");
  const std::string jpeg = dir / "photo.jpg", png = dir / "scan.png";
  test::writeFile(jpeg,
                  test::makeJpeg({.width = kWidth, .height = kHeight, .quality = 90, .noise = 12}));
  test::writeFile(png, test::makePng(kWidth, kHeight, 2, 12));
  // As Tavrin converts them: the JPEG transcoded, the PNG lossless at effort 7.
  bench::shell("cjxl --quiet --lossless_jpeg=1 '" + jpeg + "' '" + (dir / "photo.jxl").string() +
               "'");
  bench::shell("cjxl --quiet -d 0 -e 7 '" + png + "' '" + (dir / "scan.jxl").string() + "'");
  std::printf("%d x %d pixels; times are medians of %d rounds\n", kWidth, kHeight, kRounds);
  compare("256-px thumbnail: JPEG-carrying JXL / JPEG", dir / "photo.jxl", jpeg, 256);
  compare("full decode: JPEG-carrying JXL / JPEG", dir / "photo.jxl", jpeg, 0);
  compare("full decode: lossless JXL / PNG", dir / "scan.jxl", png, 0);
  // What libjxl alone spends on the same files bounds the loader from below.
  const std::string djxl = "djxl --quiet --num_threads=" + std::to_string(g_get_num_processors());
  const std::string scratch = dir / "scratch";
  const auto rebuild = [&] {
    bench::shell(djxl + " '" + (dir / "photo.jxl").string() + "' '" + scratch + ".jpg'");
  };
  compare(
      "256-px thumbnail: JPEG-carrying JXL / djxl rebuild", [&] { load(dir / "photo.jxl", 256); },
      rebuild);
  compare(
      "full decode: JPEG-carrying JXL / djxl rebuild", [&] { load(dir / "photo.jxl", 0); },
      rebuild);
  compare(
      "full decode: lossless JXL / djxl decode", [&] { load(dir / "scan.jxl", 0); },
      [&] { bench::shell(djxl + " '" + (dir / "scan.jxl").string() + "' '" + scratch + ".ppm'"); });
  comparePeaks(argv[0], dir / "photo.jxl", jpeg);
  std::filesystem::remove_all(dir);
  return 0;
}
