// A result is checked years later without its source, and nothing is written while it is.

#include <gtest/gtest.h>

#include "engine/jxl_boxes.h"
#include "engine/photo_encoding.h"
#include "engine/picture_size.h"
#include "engine/pixel_record.h"
#include "engine/result_check.h"
#include "engine/source_records.h"
#include "support/raw_png.h"
#include "support/results/sample_results.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

TEST(ResultCheck, EachKindOfDamageIsFoundAndNothingIsWritten) {
  TempDir dir;
  const std::vector<SampleResult> samples = makeSampleResults(dir.path());
  const std::set<std::string> names = dir.names();
  for (const SampleResult& s : samples) {
    SCOPED_TRACE(s.name);
    const std::string before = readFile(dir / s.name);
    const CheckReport report = CheckResultFile({}, dir / s.name, JobMemoryBudget(1));
    EXPECT_EQ(report.verdict, s.verdict) << report.details;
    EXPECT_EQ(report.finding, s.finding) << report.details;
    EXPECT_EQ(report.details.empty(), s.verdict == CheckVerdict::Intact) << report.details;
    EXPECT_EQ(readFile(dir / s.name), before);
    // What a check calls damaged, a restore refuses too; cut before anything of ours, a file
    // is skipped as not made by Tavrin.
    if (s.verdict == CheckVerdict::Damaged) {
      TaskRef back = processOne(dir / s.name, ModeRestore);
      EXPECT_EQ(back->Status, s.name == "cut-at-record.jxl" ? StatusSkipped : StatusFailed);
      EXPECT_EQ(readFile(dir / s.name), before);
    }
  }
  EXPECT_EQ(dir.names(), names);
}

// Whatever layout the source's pixels had, its result checks out, and restores as before.
TEST(ResultCheck, PngsOfEveryLayoutCheckOutIntact) {
  const std::string palette = std::string("\xFF\0\0\0\xFF\0\0\0\xFF\x80\x80\x80", 12);
  const struct {
    const char* name;
    RawPng png;
  } cases[] = {
      {"gray 1 bit", {.width = 256, .height = 64, .bitDepth = 1, .colourType = 0}},
      {"gray 16 bits", {.bitDepth = 16, .colourType = 0}},
      {"gray and alpha", {.colourType = 4}},
      {"palette", {.bitDepth = 2, .colourType = 3, .before = {{"PLTE", palette}}}},
      {"palette with transparency",
       {.bitDepth = 2,
        .colourType = 3,
        .before = {{"PLTE", palette}, {"tRNS", std::string("\xFF\x80\0", 3)}}}},
      {"RGB 16 bits", {.bitDepth = 16, .colourType = 2}},
      {"RGBA", {.colourType = 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The result as compression writes it, kept whatever its size: small pictures rarely shrink.
    const std::string source = rawPng(c.png);
    const Result<EncodedPhoto> encoded =
        EncodePhoto({}, "source.png", source, 3, ThreadEncoder(1), JobMemoryBudget(1));
    ASSERT_TRUE(encoded) << encoded.error().message;
    const Result<SourceRecords> records =
        sourceRecords(source, "source.png", true, encoded->jxl, encoded->pixelDigest);
    ASSERT_TRUE(records);
    std::string file = encoded->jxl;
    ASSERT_TRUE(insertJxlBoxes(file, records->boxes));
    ASSERT_NE(findJxlBox(listJxlBoxes(file), kPixelRecordBox), nullptr);
    const CheckReport report = CheckResultBytes({}, file, JobMemoryBudget(1));
    EXPECT_EQ(report.verdict, CheckVerdict::Intact) << report.details;

    TempDir dir;
    writeFile(dir / "shot.jxl", file);
    TaskRef back = processOne(dir / "shot.jxl", ModeRestore);
    EXPECT_EQ(back->Status, StatusCompleted) << back->ErrorMessage;
  }
}

}  // namespace
}  // namespace tavrin::test
