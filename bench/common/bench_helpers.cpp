/*
 * Times a piece of work by wall clock or processor time, and runs the commands and temporary
 * folders that benchmarks need. The timers call the work once and subtract two readings. Commands
 * go through shell, which ends the program on failure, so footprint reads its report only after a
 * success.
 */
#include "bench_helpers.h"

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <initializer_list>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace tavrin::bench {

double seconds(const std::function<void()>& work) {
  const auto begin = Clock::now();
  work();
  return std::chrono::duration<double>(Clock::now() - begin).count();
}

namespace {

// Adds user and system time, so 1 s and 250,000 µs give 1.25. RUSAGE_CHILDREN covers only children
// already waited for.
double usedSeconds(std::initializer_list<int> whose) {
  double total = 0;
  for (int who : whose) {
    rusage usage{};
    ::getrusage(who, &usage);
    total += static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
             static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
  }
  return total;
}

}  // namespace

double childCpuSeconds(const std::function<void()>& work) {
  const double before = usedSeconds({RUSAGE_CHILDREN});
  work();
  return usedSeconds({RUSAGE_CHILDREN}) - before;
}

double cpuSeconds(const std::function<void()>& work) {
  const double before = usedSeconds({RUSAGE_SELF, RUSAGE_CHILDREN});
  work();
  return usedSeconds({RUSAGE_SELF, RUSAGE_CHILDREN}) - before;
}

double threadCpuMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

// Works on a copy because nth_element reorders it. An even count gives the upper middle value: {4,
// 1, 3, 2} gives 3.
double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

void shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "command failed: %s\n", command.c_str());
    std::exit(1);
  }
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

fs::path makeTempDir(const char* name) {
  std::string pattern = (fs::temp_directory_path() / name).string() + "-XXXXXX";
  // mkdtemp replaces the six X in place, so pattern then holds the real folder name.
  if (::mkdtemp(pattern.data()) == nullptr) std::exit(1);
  return pattern;
}

Footprint footprint(const std::string& command, const fs::path& scratch) {
  const fs::path report = scratch / "footprint.txt";
  // The format's order, peak memory then minor faults, must match the reads below.
  shell("/usr/bin/time -f '%M %R' -o '" + report.string() + "' sh -c \"" + command + "\"");
  Footprint f;
  std::ifstream(report) >> f.peakKiB >> f.minorFaults;
  return f;
}

}  // namespace tavrin::bench
