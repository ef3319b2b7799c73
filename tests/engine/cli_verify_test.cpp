// tavrin-cli verify finds what changed in results since they were made, and changes nothing.

#include <gtest/gtest.h>

#include "cli_fixture.h"
#include "model/check_text.h"
#include "support/results/sample_results.h"

namespace tavrin::test {
namespace {

using CliVerify = CliFixture;
using Json = nlohmann::json;

// Names with the bytes of every file below the folder.
std::map<std::string, std::string> contents(const TempDir& dir) {
  // Comparing two of these maps shows in one step whether a file was added, removed, renamed or
  // altered.
  std::map<std::string, std::string> out;
  for (const std::string& name : dir.names()) out[name] = readFile(dir / name);
  return out;
}

TEST_F(CliVerify, EachResultGetsItsOutcomeAndExitStatusAndStaysAsItWas) {
  TempDir dir;
  const std::vector<SampleResult> samples = makeSampleResults(dir.path());
  const std::map<std::string, std::string> before = contents(dir);
  // Each sample carries the verdict it was made to get, so a new kind of sample is covered here
  // without a change to the loop.
  for (const SampleResult& s : samples) {
    SCOPED_TRACE(s.name);
    const CliRun r = run({"verify", "--json", s.name}, dir.path());
    // An unchecked result does not raise the exit status; damage does, and so does a check that
    // could not be carried out.
    const bool trouble = s.verdict == CheckVerdict::Damaged || s.verdict == CheckVerdict::Failed;
    EXPECT_EQ(r.exitCode, trouble ? 1 : 0) << r.err;
    const std::vector<Json> lines = jsonLines(r.out);
    // One line for the file and one for the summary. The test has to stop here on another count,
    // as both are read by index below.
    ASSERT_EQ(lines.size(), 2u) << r.out;
    EXPECT_EQ(lines[0]["path"], s.name);
    EXPECT_EQ(lines[0]["status"], VerdictToken(s.verdict)) << r.out;
    if (s.verdict == CheckVerdict::Damaged) {
      EXPECT_EQ(lines[0]["differs"], FindingToken(s.finding));
    }
    // The summary names its counters with the same words as the status of a file: a "damaged" line
    // goes with `"damaged": 1`.
    EXPECT_EQ(lines[1][VerdictToken(s.verdict)], 1);
  }
  EXPECT_EQ(contents(dir), before);

  // The whole folder in one run, as a nightly check takes it.
  const CliRun all = run({"verify", "--json", "--jobs", "2", "."}, dir.path());
  EXPECT_EQ(all.exitCode, 1);
  const Json summary = jsonLines(all.out).back();
  std::map<std::string, int> want;
  // A verdict that no sample has is missing from the map, and the lookup below then gives 0, which
  // is what the summary must say too.
  for (const SampleResult& s : samples) ++want[VerdictToken(s.verdict)];
  for (const char* status : {"intact", "damaged", "unchecked", "failed"}) {
    EXPECT_EQ(summary[status], want[status]) << status << ": " << all.out;
  }
  EXPECT_EQ(summary["files"], static_cast<int>(samples.size()));
  EXPECT_EQ(summary["not_processed"], 0);
  EXPECT_EQ(contents(dir), before);
}

TEST_F(CliVerify, PeopleReadWhatDiffersAndIntactFoldersExitZero) {
  TempDir dir;
  makeSampleResults(dir.path());
  const CliRun damaged = run({"verify", "cut.jxl", "png-pixel.jxl", "png.jxl"}, dir.path());
  EXPECT_EQ(damaged.exitCode, 1);
  EXPECT_NE(damaged.out.find("Damaged  cut.jxl: The file no longer decodes."), std::string::npos)
      << damaged.out;
  EXPECT_NE(damaged.out.find("Damaged  png-pixel.jxl: Its pixels differ"), std::string::npos)
      << damaged.out;
  EXPECT_NE(damaged.out.find("Intact  png.jxl"), std::string::npos) << damaged.out;
  EXPECT_NE(damaged.out.find("Checked 3 of 3 files: 1 intact, 2 damaged, 0 unchecked."),
            std::string::npos)
      << damaged.out;

  // The length must be given, as a string built from the bare literal would end at its first NUL:
  // 10 letters and a NUL, then 8 letters and a NUL, make 20.
  const std::string list = writeFile(dir / "list", std::string("intact.jxl\0cjxl.jxl\0", 20));
  const CliRun fine = run({"verify", "--files-from", list, "-0"}, dir.path());
  // One intact and one unchecked file together still exit with 0.
  EXPECT_EQ(fine.exitCode, 0) << fine.out << fine.err;
  EXPECT_NE(fine.out.find("1 intact, 0 damaged, 1 unchecked"), std::string::npos) << fine.out;

  // Options that govern a conversion are refused as usage errors, with 2, so a script can tell a
  // mistaken command from damage, which gives 1.
  for (const char* option : {"--source=delete", "--dry-run", "--effort=3", "--convert-again"}) {
    const CliRun refused = run({"verify", option, "intact.jxl"}, dir.path());
    EXPECT_EQ(refused.exitCode, 2) << option;
    EXPECT_NE(refused.err.find("not to verify"), std::string::npos) << refused.err;
  }
}

}  // namespace
}  // namespace tavrin::test
