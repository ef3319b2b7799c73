// libjxl's own failure lines stay off standard error and go with the work that caused them.

// Built as the package is, so our own prints take the same checked entry points as libjxl's.
#if defined(__OPTIMIZE__) && !defined(_FORTIFY_SOURCE)
#define _FORTIFY_SOURCE 2
#endif

#include "engine/libjxl_log.h"

#include <gtest/gtest.h>
#include <jxl/decode_cxx.h>
#include <jxl/encode_cxx.h>
#include <unistd.h>

#include <cstdarg>
#include <cstdio>
#include <functional>
#include <thread>

#include "test_support.h"

namespace tavrin::test {
namespace {

// What the calls wrote on standard error.
std::string standardErrorOf(const std::function<void()>& calls) {
  TempDir dir;
  // Text still buffered must leave by the old descriptor first, or it would land in the file and
  // count as output of the calls.
  std::fflush(stderr);
  // Redirecting descriptor 2 itself, not just the stream, also catches what a library writes
  // there; the duplicate keeps the real standard error so that it can be put back.
  const int saved = ::dup(STDERR_FILENO);
  FILE* file = std::fopen((dir / "err").c_str(), "w");
  ::dup2(::fileno(file), STDERR_FILENO);
  calls();
  // Flushed while descriptor 2 still points to the file, so nothing the calls left buffered slips
  // out to the real standard error.
  std::fflush(stderr);
  ::dup2(saved, STDERR_FILENO);
  ::close(saved);
  std::fclose(file);
  return readFile(dir / "err");
}

// libjxl refuses these bytes and says why on standard error: "decode.cc:…: invalid signature".
void decodeNotAJxl() {
  JxlDecoderPtr dec = JxlDecoderMake(nullptr);
  // JxlDecoderSetInput keeps only a pointer to these bytes, so they must live until
  // JxlDecoderProcessInput has run.
  const std::string bytes = "not a JPEG XL file at all";
  JxlDecoderSubscribeEvents(dec.get(), JXL_DEC_BASIC_INFO);
  JxlDecoderSetInput(dec.get(), reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  JxlDecoderCloseInput(dec.get());
  EXPECT_EQ(JxlDecoderProcessInput(dec.get()), JXL_DEC_ERROR);
}

// "…: Cannot recompress JPEGs with neither 1 nor 3 channels"
void transcodeCmyk() {
  const std::string jpeg = makeJpeg({.cmyk = true});
  JxlEncoderPtr enc = JxlEncoderMake(nullptr);
  JxlEncoderFrameSettings* settings = JxlEncoderFrameSettingsCreate(enc.get(), nullptr);
  EXPECT_NE(JxlEncoderAddJPEGFrame(settings, reinterpret_cast<const std::uint8_t*>(jpeg.data()),
                                   jpeg.size()),
            JXL_ENC_SUCCESS);
}

// Hands its arguments on as a va_list, so the test also covers vfprintf, an entry point apart from
// fprintf and fputs.
void printOurs(const char* format, ...) {
  va_list args;
  va_start(args, format);
  std::vfprintf(stderr, format, args);
  va_end(args);
}

TEST(LibjxlLog, LibjxlLinesGoToTheLogOfTheirThreadNotToTheTerminal) {
  std::string decoding, encoding;
  const std::string err = standardErrorOf([&] {
    std::thread other([&] {
      LibjxlLog log;
      transcodeCmyk();
      encoding = log.Lines();
    });
    {
      // The inner block ends this log before the last decode, which must find none on this thread.
      LibjxlLog log;
      decodeNotAJxl();
      decoding = log.Lines();
    }
    // The other thread writes its result string, so it must be joined before the checks read it.
    other.join();
    decodeNotAJxl();  // no log on this thread now: dropped
  });
  EXPECT_EQ(err, "");
  EXPECT_NE(decoding.find("invalid signature"), std::string::npos) << decoding;
  // A log shared between threads could pass the check above; this one fails if the transcoder's
  // line strayed into the decoder's log.
  EXPECT_EQ(decoding.find("channels"), std::string::npos) << decoding;
  EXPECT_NE(encoding.find("neither 1 nor 3 channels"), std::string::npos) << encoding;
  EXPECT_EQ(encoding.find("signature"), std::string::npos) << encoding;
}

TEST(LibjxlLog, OurOwnLinesStillReachTheTerminal) {
  std::string kept;
  const std::string err = standardErrorOf([&] {
    LibjxlLog log;
    std::fprintf(stderr, "ours %d\n", 1);
    printOurs("ours %s\n", "two");
    std::fputs("ours three\n", stderr);
    decodeNotAJxl();
    kept = log.Lines();
  });
  // An exact match: it also fails if the decoder's own line got through, or if our lines were
  // reordered.
  EXPECT_EQ(err, "ours 1\nours two\nours three\n");
  EXPECT_EQ(kept.find("ours"), std::string::npos) << kept;
}

TEST(LibjxlLog, ALineBeforeLibjxlAbortsReachesTheTerminal) {
  const struct {
    const char* format;
    bool taken;
  } cases[] = {
      {"%s:%d: JXL_FAILURE: %s\n", true},
      {"%s:%d: invalid signature\n", true},
      {"%s:%d: JXL_CHECK: %s\n", false},
      {"%s:%d: JXL_ASSERT: %s\n", false},
      {"%s:%d: JXL_ABORT: Not implemented\n", false},
  };
  LibjxlLog log;
  // The finished text is the same for each row, so only the format string can decide whether the
  // line is taken or left for the terminal.
  for (const auto& c : cases) EXPECT_EQ(TakeLibjxlLine(c.format, "line\n"), c.taken) << c.format;
}

TEST(LibjxlLog, AFailureCarriesTheLinesAsDetails) {
  const Status failed = WithLibjxlLog([]() -> Status {
    decodeNotAJxl();
    return Fail("the JXL decoder refused the file", FailureReason::Damaged);
  });
  ASSERT_FALSE(failed);
  EXPECT_EQ(failed.error().reason, FailureReason::Damaged);
  const std::string& details = failed.error().message;
  // The failure's own message stays first, and libjxl's lines follow after a newline.
  EXPECT_TRUE(details.starts_with("the JXL decoder refused the file\n")) << details;
  EXPECT_NE(details.find("invalid signature"), std::string::npos) << details;
  EXPECT_NE(details.back(), '\n');
  // A success passes through as a success, with nothing added.
  EXPECT_TRUE(WithLibjxlLog([]() -> Status { return {}; }));
}

}  // namespace
}  // namespace tavrin::test
