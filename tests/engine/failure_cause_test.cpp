/*
 * Checks how a failure gets its reason and its details. The first tests hand bytes straight to
 * photoFault and jxlFault, or an existing error to explainEncodeFailure and explainDecodeFailure.
 * The last one runs whole tasks through processOne and reads the resulting ErrorMessage. Unknown
 * is the expected answer where the bytes themselves show no fault.
 */
#include "engine/failure_cause.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace tavrin::test {
namespace {

TEST(FailureCause, PhotoBytesTellWhyAnEncoderRefusedThem) {
  const std::string jpeg = makeJpeg({});
  const std::string png = makePng(16, 12);
  // Unknown is wanted for sound files, and data after a JPEG's end does not count as damage. The
  // 20 bytes cut from the PNG are its 12-byte IEND chunk and the 8 bytes before it, so its
  // signature and header stay readable.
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
  // The length is given because the signature starts with zero bytes, at which a plain literal
  // would end. Only the signature is judged: "rest" is no picture, yet the answer is Unknown.
  EXPECT_EQ(jxlFault(std::string("\0\0\0\x0cJXL \r\n\x87\n", 12) + "rest"), FailureReason::Unknown);
  EXPECT_EQ(jxlFault("\x89PNG\r\n\x1a\n"), FailureReason::NotAnImage);
}

TEST(FailureCause, AReasonFoundCloserToTheCauseIsKept) {
  const std::string cmyk = makeJpeg({.cmyk = true});
  EXPECT_EQ(explainEncodeFailure(cmyk, "encoding", Fail("failed")).reason, FailureReason::CmykJpeg);
  // The same CMYK bytes as above, but the error already has a reason, so TooLarge stays and
  // CmykJpeg does not replace it.
  EXPECT_EQ(explainEncodeFailure(cmyk, "encoding", Fail("big", FailureReason::TooLarge)).reason,
            FailureReason::TooLarge);
  // A file that cannot be opened adds nothing to the error, and the reason stays Unknown.
  EXPECT_EQ(explainDecodeFailure("/no/such/file.jxl", "restoring", Fail("failed")).reason,
            FailureReason::Unknown);
}

// A failure's details come from the libraries' own results and the file's header, with no
// help from what libjxl prints: the message, the step that failed, what the file declares.
TEST(FailureCause, DetailsNameTheStepThatFailedAndWhatTheFileDeclares) {
  TempDir dir;
  const std::string jpeg = makeJpeg({.width = 96, .height = 64});
  writeFile(dir / "whole.jpg", jpeg);
  ASSERT_EQ(processOne(dir / "whole.jpg", ModeCompress)->Status, StatusCompleted);
  const std::string jxl = readFile(dir / "whole.jxl");
  std::string png = makePng(40, 30);
  // The 16 bytes at the very end are the last CRC and the IEND chunk, so bytes 30 to 21 from the
  // end lie ahead of them. The header is untouched, which is why 40x30 can still be reported.
  png.replace(png.size() - 30, 10, std::string(10, '\x5a'));  // inside the compressed pixels
  const struct {
    const char* file;
    std::string bytes;
    WorkflowMode mode;
    std::string message, details;  // the start of the message, and its last lines
  } cases[] = {
      {"cmyk.jpg", makeJpeg({.cmyk = true}), ModeCompress,
       "the JXL encoder cannot keep this JPEG's bytes",
       "\nstep: encoding\nfile: JPEG, 64x48 pixels declared"},
      {"damaged.png", png, ModeCompress, "source PNG cannot be decoded",
       "\nstep: encoding\nfile: PNG, 40x30 pixels declared"},
      {"cut.jxl", jxl.substr(0, jxl.size() / 2), ModeRestore, "",
       "\nstep: rebuilding the JPEG\nfile: JXL, 96x64 pixels declared"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    writeFile(dir / c.file, c.bytes);
    const TaskRef task = processOne(dir / c.file, c.mode);
    EXPECT_EQ(task->Status, StatusFailed);
    EXPECT_TRUE(task->ErrorMessage.starts_with(c.message)) << task->ErrorMessage;
    EXPECT_TRUE(task->ErrorMessage.ends_with(c.details)) << task->ErrorMessage;
    // Paths under lib/jxl are how libjxl names its own source files in what it prints.
    EXPECT_EQ(task->ErrorMessage.find("lib/jxl"), std::string::npos) << task->ErrorMessage;
  }
}

}  // namespace
}  // namespace tavrin::test
