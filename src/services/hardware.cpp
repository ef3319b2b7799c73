/*
 * Finds the processor's name and how many logical processors this process may run on, using
 * Linux's affinity call and /proc/cpuinfo. DetectHardware joins the two and replaces an empty name
 * or a count below one, so its helpers may return either.
 */
#include "services/hardware.h"

#include <sched.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <vector>

#include "model/text.h"

namespace tavrin {

namespace {
// Logical processors in this process's affinity set; the set may be larger than cpu_set_t.
int affinityCoreCount() {
  // The kernel answers EINVAL when the set is smaller than its own mask, so the size doubles from
  // 1024 until it fits. Any other error ends the search and leaves the count to sysconf.
  for (int size = 1024; size <= (1 << 20); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (!set) break;
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    const int rc = sched_getaffinity(0, bytes, set);
    const int count = rc == 0 ? CPU_COUNT_S(bytes, set) : 0;
    CPU_FREE(set);
    if (rc == 0) return count;
    if (errno != EINVAL) break;
  }
  return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}
}  // namespace

std::string readCPUNameFrom(const std::string& path) {
  std::ifstream in(path);
  if (!in) return "";
  constexpr std::size_t kMaxLine = 64 * 1024;
  // One byte more than the longest line, for the terminator that getline writes.
  std::vector<char> line(kMaxLine + 1);
  std::string fallback;  // the first "Hardware" or "Model", for boards without "model name"
  while (in.getline(line.data(), static_cast<std::streamsize>(line.size()))) {
    const std::string_view text(line.data(), std::char_traits<char>::length(line.data()));
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) continue;
    const std::string_view key = TrimSpace(text.substr(0, colon));
    const std::string_view value = TrimSpace(text.substr(colon + 1));
    if (value.empty()) continue;
    // The first match is enough, as the file repeats this line for each processor.
    if (key == "model name") return std::string(value);
    if ((key == "Hardware" || key == "Model") && fallback.empty()) fallback = value;
  }
  return fallback;  // also after an over-long line, which ends the reading
}

std::string readCPUNameFromProc() {
  return readCPUNameFrom("/proc/cpuinfo");
}

HardwareInfo DetectHardware() {
  HardwareInfo info;
  const int cores = affinityCoreCount();
  // sysconf gives -1 when it fails.
  info.TotalCores = cores > 0 ? cores : 1;
  info.CPUName = readCPUNameFromProc();
  if (info.CPUName.empty()) info.CPUName = "amd64 Processor";
  return info;
}

}  // namespace tavrin
