#pragma once
// Timing and file helpers shared by the engine's benchmarks.

#include <filesystem>
#include <functional>
#include <string>

namespace tavrin::bench {

// Wall-clock seconds the work took.
double seconds(const std::function<void()>& work);
// CPU seconds used by waited-for children (and theirs) during the work: less disturbed than wall
// time when other programs share the machine.
double childCpuSeconds(const std::function<void()>& work);
// Runs a shell command; a failure ends the benchmark.
void shell(const std::string& command);
void writeBytes(const std::filesystem::path& path, const std::string& bytes);
std::filesystem::path makeTempDir(const char* name);

}  // namespace tavrin::bench
