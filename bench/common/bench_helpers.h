#pragma once
// Timing and file helpers shared by the benchmarks.

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace tavrin::bench {

// Wall-clock seconds the work took.
double seconds(const std::function<void()>& work);
// CPU seconds used by waited-for children (and theirs) during the work: less disturbed than wall
// time when other programs share the machine.
double childCpuSeconds(const std::function<void()>& work);
// CPU seconds of this process and of its waited-for children during the work.
double cpuSeconds(const std::function<void()>& work);
// CPU time of the calling thread in ms: what the interface thread itself spent on a frame.
double threadCpuMs();
// The middle value (the upper of the two middle ones for an even count); 0 for none.
double median(std::vector<double> values);
// Runs a shell command; a failure ends the benchmark.
void shell(const std::string& command);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);
std::filesystem::path makeTempDir(const char* name);

struct Footprint {
  long peakKiB = 0, minorFaults = 0;
};
// Peak resident memory (of the largest of its processes) and minor page faults of the command,
// as the kernel counted them for it and its children; the report is written into scratch.
Footprint footprint(const std::string& command, const std::filesystem::path& scratch);

}  // namespace tavrin::bench
