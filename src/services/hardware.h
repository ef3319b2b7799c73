#pragma once
// The processor name and the number of cores this process may use.

#include <string>

namespace tavrin {

struct HardwareInfo {
  std::string CPUName;  // never empty
  int TotalCores = 1;   // at least 1
};

HardwareInfo DetectHardware();

// The processor name from /proc/cpuinfo, or "" when it names none.
std::string readCPUNameFromProc();
// The same reading of any file in the format of /proc/cpuinfo.
std::string readCPUNameFrom(const std::string& path);

}  // namespace tavrin
