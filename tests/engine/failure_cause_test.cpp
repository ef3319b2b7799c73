#include "engine/failure_cause.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace tavrin::test {
namespace {

TEST(FailureCause, PhotoBytesTellWhyAnEncoderRefusedThem) {
  const std::string jpeg = makeJpeg({});
  const std::string png = makePng(16, 12);
  const struct {
    const char* name;
    std::string bytes;
    FailureReason want;
  } cases[] = {
      {"sound JPEG", jpeg, FailureReason::Unknown},
      {"sound progressive JPEG", makeJpeg({.progressive = true}), FailureReason::Unknown},
      {"JPEG with data after its end", jpeg + std::string(3000, 'x'), FailureReason::Unknown},
      {"CMYK JPEG", makeJpeg({.cmyk = true}), FailureReason::CmykJpeg},
      {"JPEG cut in half", jpeg.substr(0, jpeg.size() / 2), FailureReason::Damaged},
      {"JPEG cut in its headers", jpeg.substr(0, 40), FailureReason::Damaged},
      {"sound PNG", png, FailureReason::Unknown},
      {"PNG cut short", png.substr(0, png.size() - 20), FailureReason::Damaged},
      {"text named like a photo", "just some notes\n", FailureReason::NotAnImage},
      {"empty file", "", FailureReason::NotAnImage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(photoFault(c.bytes), c.want);
  }
}

TEST(FailureCause, OnlyAJxlSignatureCountsAsAJxl) {
  EXPECT_EQ(jxlFault(std::string("\xFF\x0A", 2) + "rest"), FailureReason::Unknown);
  EXPECT_EQ(jxlFault(std::string("\0\0\0\x0cJXL \r\n\x87\n", 12) + "rest"), FailureReason::Unknown);
  EXPECT_EQ(jxlFault("\x89PNG\r\n\x1a\n"), FailureReason::NotAnImage);
}

TEST(FailureCause, AReasonFoundCloserToTheCauseIsKept) {
  TempDir dir;
  writeFile(dir / "cmyk.jpg", makeJpeg({.cmyk = true}));
  EXPECT_EQ(explainEncodeFailure(dir / "cmyk.jpg", Fail("cjxl: failed")).reason,
            FailureReason::CmykJpeg);
  EXPECT_EQ(explainEncodeFailure(dir / "cmyk.jpg", Fail("big", FailureReason::TooLarge)).reason,
            FailureReason::TooLarge);
  EXPECT_EQ(explainEncodeFailure(dir / "gone.jpg", Fail("cjxl: failed")).reason,
            FailureReason::Unknown);
}

}  // namespace
}  // namespace tavrin::test
