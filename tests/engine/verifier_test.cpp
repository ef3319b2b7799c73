/*
 * Pins the digest of a file and the error texts of a failed verification. The digest test writes
 * each content to disk and reads it back through fileSHA256, while VerifyCompression gets source
 * and result as strings and needs no file. Its cases go from an empty result through damaged
 * reconstruction data to a picture of the wrong size.
 */
#include "engine/verifier.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace tavrin::test {
namespace {

TEST(Verifier, Sha256IsStreamedAsLowerCaseHex) {
  TempDir dir;
  const struct {
    std::string content, want;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {std::string(1000000, 'a'),
       "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  for (const auto& c : cases) {
    writeFile(dir / "f", c.content);
    EXPECT_EQ(*fileSHA256(dir / "f"), c.want);
  }
  EXPECT_EQ(fileSHA256(dir / "missing").error().message,
            "open " + (dir / "missing") + ": No such file or directory");
}

TEST(Verifier, EveryResultIsProvenInProcessFromTheBytesInMemory) {
  const std::string jpeg = makeJpeg({}), png = makePng(8, 8);
  // FF 0A is the signature of a bare JPEG XL codestream. The letters after it are read as its
  // header and yield the 256x144 named in the errors below.
  const std::string native = std::string("\xFF\x0A", 2) + "codestream";
  // The text "jbrd" in the result is enough to choose the JPEG rebuild, even though the source of
  // that case is a PNG.
  const struct {
    std::string source, compressed, want;
  } cases[] = {
      {jpeg, "", "compressed output is empty"},
      // Results without reconstruction data are decoded to pixels, a PNG's as well.
      {png, "garbage with jbrd marker",
       "the JPEG cannot be rebuilt: the JXL's reconstruction data is damaged"},
      {png, native, "decoded picture is 256x144, the source 8x8"},
      {jpeg, native, "decoded picture is 256x144, the source 64x48"},
  };
  for (const auto& c : cases) {
    const Status s = VerifyCompression({}, c.source, c.compressed);
    ASSERT_FALSE(s) << c.want;
    EXPECT_EQ(s.error().message, c.want);
  }
}

}  // namespace
}  // namespace tavrin::test
