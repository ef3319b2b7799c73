// Restores are rebuilt in process and proven before their JXL may go: anything that cannot be
// proven fails with a clear message and leaves the JXL as it was.

#include <gtest/gtest.h>

#include "engine/jxl_boxes.h"
#include "engine/jxl_restore.h"
#include "engine/sha256.h"
#include "engine/source_pixels.h"
#include "engine/verifier.h"
#include "support/raw_png.h"
#include "support/results/sample_results.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// The JXL compression makes of `photo` (named `name` in a scratch folder).
std::string compressed(const std::string& name, const std::string& photo) {
  // The folder is only for this call, so the result's bytes are handed back, not its path. The
  // name matters: it is recorded in the JXL.
  TempDir dir;
  writeFile(dir / name, photo);
  TaskRef task = processOne(dir / name, ModeCompress);
  // An ASSERT would not compile here, as it returns nothing and this function returns a string.
  EXPECT_EQ(task->Status, StatusCompleted) << task->ErrorMessage;
  return readFile(task->OutputPath);
}

// XOR with a mask that is not zero changes each byte it touches, so the damage is certain. The
// bytes are taken by value and the caller's copy stays whole; at + count must not pass their end.
std::string flipped(std::string bytes, std::size_t at, std::size_t count) {
  for (std::size_t i = at; i < at + count; ++i) bytes[i] = static_cast<char>(bytes[i] ^ 0x5A);
  return bytes;
}

// Each case is restored with deletion asked for, so a JXL that survives does so because the proof
// failed, not because of the settings.
TEST(RestoreProof, UnprovableRestoreFailsAndKeepsTheJxl) {
  const std::string jpegJxl = compressed("photo.jpg", makeJpeg({.width = 96, .height = 64}));
  const std::string pngJxl = compressed("shot.png", makePng(64, 48));
  const std::size_t jbrd = jpegJxl.find("jbrd");
  // Searched from the back, so that the same four letters turning up by chance earlier in the data
  // are passed over.
  const std::size_t digest = jpegJxl.rfind(kJpegDigestBox);
  ASSERT_NE(jbrd, std::string::npos);
  ASSERT_NE(digest, std::string::npos);
  // Damage that once had the decoder ask for more room forever without writing anything.
  std::string stalls = compressed("photo.jpg", makeJpeg({.seed = 1}));
  stalls[stalls.size() / 2] = static_cast<char>(stalls[stalls.size() / 2] ^ 0x55);
  std::string otherDigest = jpegJxl;
  // The four letters of the box type come first, so digest + 4 is the first byte of the recorded
  // SHA-256. The JPEG can still be rebuilt in full; only the comparison fails, hence Unproven and
  // not Damaged.
  otherDigest[digest + 4] = static_cast<char>(otherDigest[digest + 4] ^ 0x01);
  const struct {
    const char* name;
    std::string jxl, want;
    // The default serves the four cases of damage; the two others name their own reason.
    FailureReason reason = FailureReason::Damaged;
  } cases[] = {
      {"8 bytes flipped in the reconstruction data", flipped(jpegJxl, jbrd + 40, 8),
       "the JPEG cannot be rebuilt: the JXL's reconstruction data is damaged"},
      {"a byte of the codestream flipped", stalls,
       "the JPEG cannot be rebuilt: the JXL's reconstruction data is damaged"},
      {"SHA-256 of another JPEG recorded", otherDigest,
       "rebuilt JPEG is not the original: its SHA-256 differs from the one recorded when it was "
       "compressed",
       FailureReason::Unproven},
      {"JPEG's JXL cut short", jpegJxl.substr(0, jpegJxl.size() * 3 / 4),
       "the JXL file is cut short or its boxes are damaged"},
      {"a text file named .jxl", "just some words, no picture\n", "not a JPEG XL file",
       FailureReason::NotAnImage},
      {"PNG's codestream damaged", flipped(pngJxl, pngJxl.size() / 2, 8),
       "JXL decoder cannot decode this file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    writeFile(dir / "photo.jxl", c.jxl);
    TaskRef task = processOne(dir / "photo.jxl", ModeRestore, deletingSources());
    EXPECT_EQ(task->Status, StatusFailed);
    // Our own words first; libjxl's lines about the file may follow.
    EXPECT_EQ(task->ErrorMessage.substr(0, task->ErrorMessage.find('\n')), c.want);
    EXPECT_EQ(task->Failure, c.reason);
    EXPECT_EQ(readFile(dir / "photo.jxl"), c.jxl);
    EXPECT_EQ(dir.names(), std::set<std::string>{"photo.jxl"});
  }
}

TEST(RestoreProof, CompressionRecordsTheOriginalsDigestAndOlderJxlsStillRestore) {
  TempDir dir;
  // A progressive JPEG with bytes behind its end: the digest has to cover the whole file, not only
  // the picture.
  const std::string original =
      makeJpeg({.width = 128, .height = 96, .progressive = true, .trailer = "trailing bytes"});
  const std::string jxl = compressed("photo.jpg", original);
  const std::vector<JxlBox> boxes = listJxlBoxes(jxl);
  const JxlBox* digest = findJxlBox(boxes, kJpegDigestBox);
  ASSERT_NE(digest, nullptr);
  writeFile(dir / "photo.jpg", original);
  // The box holds the raw digest, while fileSHA256 gives hex text, so one is converted before they
  // are compared.
  EXPECT_EQ(hexDigits(digest->payload), *fileSHA256(dir / "photo.jpg"));
  ::unlink((dir / "photo.jpg").c_str());

  // A file made before the digest was recorded is proven by its reconstruction alone.
  writeFile(dir / "photo.jxl", olderLayout(jxl, false));
  // Makes sure the digest is really gone; with it still there, the restore below would not test
  // the older kind.
  ASSERT_EQ(findJxlBox(listJxlBoxes(readFile(dir / "photo.jxl")), kJpegDigestBox), nullptr);
  TaskRef back = processOne(dir / "photo.jxl", ModeRestore, deletingSources());
  ASSERT_EQ(back->Status, StatusCompleted) << back->ErrorMessage;
  EXPECT_EQ(readFile(dir / "photo.jpg"), original);
  // The JXL is gone: proof by reconstruction is enough for the deletion that was asked for.
  EXPECT_EQ(dir.names(), std::set<std::string>{"photo.jpg"});
}

TEST(RestoreProof, PngShapesRestorePixelForPixel) {
  // In a PNG colour type 0 is gray, 2 is RGB, 4 is gray with alpha and 6 is RGBA, so one to four
  // channels are covered, with 16-bit samples for gray and RGB.
  const struct {
    const char* name;
    RawPng png;
  } cases[] = {
      {"gray 8 bits", {.colourType = 0}},    {"gray 16 bits", {.bitDepth = 16, .colourType = 0}},
      {"gray and alpha", {.colourType = 4}}, {"RGB 16 bits", {.bitDepth = 16, .colourType = 2}},
      {"RGBA 8 bits", {.colourType = 6}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string original = rawPng(c.png);
    writeFile(dir / "source.png", original);
    // Made by the encoder alone and marked as ours: small pictures rarely shrink.
    ASSERT_TRUE(compressTo(dir / "source.png", dir / "shot.jxl", 7));
    writeFile(dir / "shot.jxl", readFile(dir / "shot.jxl") + pngProvenanceBox(""));
    ::unlink((dir / "source.png").c_str());
    TaskRef back = processOne(dir / "shot.jxl", ModeRestore, deletingSources());
    ASSERT_EQ(back->Status, StatusCompleted) << back->ErrorMessage;
    // The PNG is named after the JXL, and the JXL was deleted once the restore was proven.
    EXPECT_EQ(dir.names(), std::set<std::string>{"shot.png"});

    // Decoded samples are compared, not the files: two PNGs of the same picture can be packed
    // differently.
    const Result<SourcePixels> want = DecodeSourcePixels(original, JobMemoryBudget(1));
    const Result<SourcePixels> got =
        DecodeSourcePixels(readFile(dir / "shot.png"), JobMemoryBudget(1));
    ASSERT_TRUE(want && got);
    // The samples are one flat run of bytes, so their layout is checked first: gray and alpha at 8
    // bits and plain gray at 16 bits both take 2 bytes for a pixel.
    EXPECT_EQ(got->channels(), want->channels());
    EXPECT_EQ(got->bytesPerSample, want->bytesPerSample);
    EXPECT_EQ(got->samples, want->samples);
  }
}

}  // namespace
}  // namespace tavrin::test
