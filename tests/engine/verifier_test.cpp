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

TEST(Verifier, CompressionChecksDependOnWhatTheResultCarries) {
  TempDir dir;
  writeFile(dir / "photo.jpg", makeJpeg({}));
  writeFile(dir / "shot.png", makePng(8, 8));
  writeFile(dir / "empty.jxl", "");
  writeFile(dir / "native.jxl", std::string("\xFF\x0A", 2) + "codestream");
  // A "JPEG" result the decoder cannot read: it is decoded, so its failure counts.
  writeFile(dir / "broken.jxl", "garbage with jbrd marker");

  EXPECT_EQ(VerifyCompression({}, dir / "photo.jpg", dir / "empty.jxl").error().message,
            "compressed output is empty");
  EXPECT_FALSE(VerifyCompression({}, dir / "photo.jpg", dir / "missing.jxl"));
  EXPECT_TRUE(VerifyCompression({}, dir / "shot.png", dir / "broken.jxl"));   // PNG: not decoded
  EXPECT_TRUE(VerifyCompression({}, dir / "photo.jpg", dir / "native.jxl"));  // no jbrd
  const Status broken = VerifyCompression({}, dir / "photo.jpg", dir / "broken.jxl");
  ASSERT_FALSE(broken);
  EXPECT_TRUE(broken.error().message.starts_with("djxl: ")) << broken.error().message;
  EXPECT_FALSE(exists(dir / "broken.jxl.verify.jpg"));
}

TEST(Verifier, RestorationNeedsANonEmptyFile) {
  TempDir dir;
  writeFile(dir / "empty.jpg", "");
  writeFile(dir / "full.jpg", "x");
  EXPECT_FALSE(VerifyRestoration(dir / "missing.jpg"));
  EXPECT_FALSE(VerifyRestoration(dir / "empty.jpg"));
  EXPECT_TRUE(VerifyRestoration(dir / "full.jpg"));
}

}  // namespace
}  // namespace tavrin::test
