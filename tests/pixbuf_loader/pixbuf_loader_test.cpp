// The JPEG XL loader as programs meet it: through GdkPixbuf, with the build tree's loader list.

#include <gtest/gtest.h>

#include "loader_fixture.h"
#include "support/pictures.h"
#include "support/programs.h"
#include "support/raw_png.h"
#include "test_images.h"

namespace tavrin::test {
namespace {

// Has cjxl keep the JPEG's own coefficients instead of encoding its pixels anew, which is what
// makes an exact comparison with djpeg possible.
const std::vector<std::string> kFromJpeg = {"--lossless_jpeg=1"};
const std::vector<std::string> kLossless = {"-d", "0"};

// An option that is not set reads as an empty string, so tests can expect "" for a missing one.
std::string option(GdkPixbuf* pixbuf, const char* key) {
  const gchar* value = gdk_pixbuf_get_option(pixbuf, key);
  return value != nullptr ? value : "";
}

// The pixels must equal djpeg's exactly. djpeg ignores the Exif orientation, so the "turned" case
// also shows that the loader leaves the picture unrotated at 64 x 48 and merely reports "6",
// leaving the turning to the program.
TEST(PixbufLoader, JpegCarryingFilesGiveTheirJpegsPixelsAndOrientation) {
  struct {
    const char* name;
    JpegOptions jpeg;
    const char* orientation;
  } cases[] = {
      {"baseline", {.width = 96, .height = 64, .noise = 20}, ""},
      {"progressive", {.width = 90, .height = 70, .progressive = true}, ""},
      {"gray", {.width = 64, .height = 48, .grayscale = true}, ""},
      {"turned", {.width = 64, .height = 48, .exif = exifWithOrientation(6)}, "6"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string jpeg = makeJpeg(c.jpeg);
    const std::string jxl = cjxl(dir, "photo.jpg", jpeg, kFromJpeg);
    Loaded loaded = loadFile(writeFile(dir / "photo.jxl", jxl));
    ASSERT_TRUE(loaded.pixbuf) << loaded.error;
    EXPECT_EQ(pixelsOf(loaded.pixbuf.get()), djpeg(dir, jpeg));
    EXPECT_EQ(option(loaded.pixbuf.get(), "orientation"), c.orientation);
    EXPECT_EQ(option(loaded.pixbuf.get(), "icc-profile"), "");
  }
}

TEST(PixbufLoader, IccProfileOfTheJpegIsTheIccProfileOption) {
  TempDir dir;
  const std::string icc = gammaIccProfile(dir);
  const std::string jpeg = jpegWithIcc(makeJpeg({}), icc);
  Loaded loaded = loadFile(writeFile(dir / "photo.jxl", cjxl(dir, "photo.jpg", jpeg, kFromJpeg)));
  ASSERT_TRUE(loaded.pixbuf) << loaded.error;
  gsize size = 0;
  // The option carries the profile as base64 text. The decoded bytes may contain zeros, so the
  // string is built from the returned size and not up to a terminator.
  guchar* decoded = g_base64_decode(option(loaded.pixbuf.get(), "icc-profile").c_str(), &size);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(decoded), size), icc);
  g_free(decoded);
  EXPECT_EQ(pixelsOf(loaded.pixbuf.get()), djpeg(dir, jpeg));
}

// The requested sizes are exact fractions of 96 x 64, for example 96 / 8 = 12 and 64 / 8 = 8.
// Pixels equal to djpeg's at the same scale show that the reduction happened in the inverse DCT,
// because shrinking a full decode would in general give other values.
TEST(PixbufLoader, SmallSizesOfJpegCarryingFilesAreDecodedScaledByTheDct) {
  TempDir dir;
  const std::string jpeg = makeJpeg({.width = 96, .height = 64, .noise = 20});
  const std::string jxl = cjxl(dir, "photo.jpg", jpeg, kFromJpeg);
  struct {
    int width, height;
    const char* scale;
  } cases[] = {{12, 8, "1/8"}, {24, 16, "1/4"}, {48, 32, "1/2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.scale);
    Loaded loaded = loadChunks(jxl, 0, c.width, c.height);
    ASSERT_TRUE(loaded.pixbuf) << loaded.error;
    EXPECT_EQ(pixelsOf(loaded.pixbuf.get()), djpeg(dir, jpeg, c.scale));
  }
  // Between the DCT's scales GdkPixbuf shrinks the rest of the way.
  Loaded between = loadChunks(jxl, 0, 30, 20);
  ASSERT_TRUE(between.pixbuf) << between.error;
  // None of the scales above yields 30 x 20, which lies between 24 x 16 and 48 x 32, so there is
  // no djpeg reference and the size alone is checked.
  EXPECT_EQ(gdk_pixbuf_get_width(between.pixbuf.get()), 30);
  EXPECT_EQ(gdk_pixbuf_get_height(between.pixbuf.get()), 20);
}

// The PNG loaded by GdkPixbuf is the reference. A 16-bit sample of 0x12FF shows the difference of
// 1: cut to its high byte it is 0x12, while rounded to 8 bits it is 0x13.
TEST(PixbufLoader, LosslessFilesGiveTheSourcePixels) {
  struct {
    const char* name;
    RawPng png;
    int largestDifference;  // 16-bit samples are rounded to 8 bits, the PNG loader cuts them
  } cases[] = {
      {"rgb", {.width = 70, .height = 50}, 0},
      {"rgba", {.width = 70, .height = 50, .colourType = 6}, 0},
      {"gray", {.width = 70, .height = 50, .colourType = 0}, 0},
      {"gray alpha", {.width = 33, .height = 17, .colourType = 4}, 0},
      {"rgb 16-bit", {.width = 40, .height = 30, .bitDepth = 16}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string png = rawPng(c.png);
    Loaded source = loadFile(writeFile(dir / "source.png", png));
    Loaded loaded = loadFile(writeFile(dir / "photo.jxl", cjxl(dir, "photo.png", png, kLossless)));
    ASSERT_TRUE(source.pixbuf && loaded.pixbuf) << source.error << loaded.error;
    EXPECT_EQ(gdk_pixbuf_get_has_alpha(loaded.pixbuf.get()),
              gdk_pixbuf_get_has_alpha(source.pixbuf.get()));
    // The difference must be met exactly. A mismatch in size or channels gives -1 and fails every
    // case, and the 16-bit case also fails if no sample differs.
    EXPECT_EQ(largestDifference(pixelsOf(loaded.pixbuf.get()), pixelsOf(source.pixbuf.get())),
              c.largestDifference);
  }
}

// Lossy coding does not return the source pixels, so the reference there is djxl's output. The
// animation is coded losslessly and can be compared exactly with what GdkPixbuf's GIF loader
// gives.
TEST(PixbufLoader, LossyAndAnimatedFilesGiveWhatLibjxlDecodes) {
  TempDir dir;
  // A lossy file: the pixels djxl writes.
  const std::string lossy = cjxl(dir, "photo.png", makePng(80, 60, 3, 10), {"-d", "1"});
  const std::string lossyPath = writeFile(dir / "lossy.jxl", lossy);
  ASSERT_TRUE(runProgram({"djxl", lossyPath, dir / "lossy.png", "--quiet"}));
  Loaded reference = loadFile(dir / "lossy.png");
  Loaded loaded = loadFile(lossyPath);
  ASSERT_TRUE(reference.pixbuf && loaded.pixbuf) << reference.error << loaded.error;
  EXPECT_LE(largestDifference(pixelsOf(loaded.pixbuf.get()), pixelsOf(reference.pixbuf.get())), 1);

  // An animation: its first frame.
  ASSERT_TRUE(runProgram(
      {"convert", "-size", "24x16", "xc:red", "xc:blue", "-set", "delay", "10", dir / "anim.gif"}));
  // The GIF has a red frame followed by a blue one, so showing the wrong frame changes every
  // pixel.
  const std::string anim = cjxl(dir, "anim.gif", readFile(dir / "anim.gif"), kLossless);
  Loaded first = loadFile(writeFile(dir / "anim.jxl", anim));
  Loaded gif = loadFile(dir / "anim.gif");
  ASSERT_TRUE(first.pixbuf && gif.pixbuf) << first.error << gif.error;
  EXPECT_EQ(pixelsOf(first.pixbuf.get()), pixelsOf(gif.pixbuf.get()));
}

TEST(PixbufLoader, DamagedAndHostileFilesEndInAGError) {
  TempDir dir;
  const std::string fromJpeg =
      cjxl(dir, "photo.jpg", makeJpeg({.width = 96, .height = 64}), kFromJpeg);
  const std::string fromPng = cjxl(dir, "photo.png", makePng(96, 64), kLossless);
  const Bytes bomb = JxlBomb();
  struct {
    const char* name;
    std::string bytes;
    int code;
  } cases[] = {
      {"JPEG-carrying, cut in half", fromJpeg.substr(0, fromJpeg.size() / 2),
       GDK_PIXBUF_ERROR_CORRUPT_IMAGE},
      {"lossless, cut in half", fromPng.substr(0, fromPng.size() / 2),
       GDK_PIXBUF_ERROR_CORRUPT_IMAGE},
      {"header only", fromPng.substr(0, 20), GDK_PIXBUF_ERROR_CORRUPT_IMAGE},
      {"header bomb", std::string(bomb.begin(), bomb.end()), GDK_PIXBUF_ERROR_INSUFFICIENT_MEMORY},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // With 0 the whole input arrives in one write, with 5 even the file header is split over
    // several. loadChunks reports an error from a write and one from the close alike, so both runs
    // must end with the same code.
    for (std::size_t chunk : {0, 5}) {
      Loaded loaded = loadChunks(c.bytes, chunk);
      EXPECT_FALSE(loaded.pixbuf);
      EXPECT_EQ(loaded.code, c.code) << loaded.error;
      // The prefix ties the message to the JPEG XL loader, as opposed to an error GdkPixbuf raises
      // by itself.
      EXPECT_TRUE(loaded.error.starts_with("JPEG XL: ")) << loaded.error;
    }
  }
  // Bytes changed inside the data give a picture or an error, never a crash.
  for (std::size_t at = fromJpeg.size() / 4; at < fromJpeg.size(); at += fromJpeg.size() / 8) {
    std::string damaged = fromJpeg;
    // Inverting all eight bits makes sure that the byte really changes. In a file of 800 bytes the
    // positions would be 200, 300 and so on up to 700, which leaves the first quarter intact.
    damaged[at] = static_cast<char>(~damaged[at]);
    Loaded loaded = loadChunks(damaged, 0);
    EXPECT_TRUE(loaded.pixbuf || !loaded.error.empty());
  }
}

// One file carries a JPEG and the other is coded from pixels with alpha. The reference is the
// loader's own result for a single write, so this test is about independence from chunk borders,
// not about correct colours.
TEST(PixbufLoader, ChunksOfAnySizeGiveThePixelsOfOneChunk) {
  TempDir dir;
  const std::string files[] = {
      cjxl(dir, "photo.jpg", makeJpeg({.width = 96, .height = 64, .noise = 20}), kFromJpeg),
      cjxl(dir, "photo.png", rawPng({.width = 50, .height = 40, .colourType = 6}), kLossless),
  };
  for (const std::string& jxl : files) {
    Loaded whole = loadChunks(jxl, 0);
    ASSERT_TRUE(whole.pixbuf) << whole.error;
    // Single bytes put a border at every position, while 7 and 4093 are odd and so drift against
    // any power-of-two block size.
    for (std::size_t chunk : {1, 7, 4093}) {
      SCOPED_TRACE(chunk);
      Loaded chunked = loadChunks(jxl, chunk);
      ASSERT_TRUE(chunked.pixbuf) << chunked.error;
      EXPECT_EQ(pixelsOf(chunked.pixbuf.get()), pixelsOf(whole.pixbuf.get()));
    }
  }
}

}  // namespace
}  // namespace tavrin::test
