/*
 * Checks how the processor name is picked out of cpuinfo-style text and how the machine's hardware
 * is reported. The name cases run on written files, so they give the same result on any machine.
 * The detection test compares its result with what the running system reports.
 */
#include "services/hardware.h"

#include <gtest/gtest.h>
#include <sched.h>

#include "support/files.h"

namespace tavrin {
namespace {

TEST(ReadCPUName, PrefersModelNameThenFirstHardwareOrModel) {
  // The long line is 71680 bytes. The label "model name: " takes 12 bytes, so the widest line is
  // exactly 64 * 1024 bytes before its newline and must still be read whole.
  const std::string longLine(70 * 1024, 'x');
  const std::string widest = "model name: " + std::string(64 * 1024 - 12, 'w');
  struct {
    std::string cpuinfo;
    std::string want;
  } cases[] = {
      {"processor\t: 0\nmodel name\t: Intel(R) Core(TM) i5  \nprocessor\t: 1\n"
       "model name\t: Other\n",
       "Intel(R) Core(TM) i5"},
      {"Hardware\t: BCM2835\nmodel name\t: ARMv7 Processor rev 4 (v7l)\n",
       "ARMv7 Processor rev 4 (v7l)"},
      {"Model\t: Raspberry Pi 4\nHardware\t: BCM2711\n", "Raspberry Pi 4"},
      {"Hardware\t: BCM2711\nModel\t: Raspberry Pi 4\n", "BCM2711"},
      {"model name\t:   \nmodel name\t: Second\n", "Second"},
      {"model name : AMD EPYC: 7763 64-Core", "AMD EPYC: 7763 64-Core"},
      {"MODEL NAME: no\nmodel  name: no\nvendor_id: x\nno colon here\n", ""},
      {"", ""},
      {"Hardware: A\n" + longLine + "\nmodel name: B\n", "A"},  // reading stops at the long line
      {"Hardware: A\n" + widest + "\n", std::string(64 * 1024 - 12, 'w')},
  };
  test::TempDir dir;
  for (const auto& c : cases) {
    EXPECT_EQ(readCPUNameFrom(test::writeFile(dir / "cpuinfo", c.cpuinfo)), c.want)
        << c.cpuinfo.substr(0, 60);
  }
  EXPECT_EQ(readCPUNameFrom(dir / "missing"), "");
}

TEST(DetectHardware, CountsTheAffinitySetAndNamesTheProcessor) {
  cpu_set_t set;
  // Pid 0 means the calling thread, so a run pinned to two CPUs expects 2 cores, however many the
  // machine has.
  ASSERT_EQ(sched_getaffinity(0, sizeof set, &set), 0);
  const HardwareInfo hw = DetectHardware();
  EXPECT_EQ(hw.TotalCores, CPU_COUNT(&set));
  EXPECT_FALSE(hw.CPUName.empty());
  // The fixed name stands in when /proc yields none, so CPUName is expected to be non-empty either
  // way.
  const std::string fromProc = readCPUNameFromProc();
  EXPECT_EQ(hw.CPUName, fromProc.empty() ? "amd64 Processor" : fromProc);
}

}  // namespace
}  // namespace tavrin
