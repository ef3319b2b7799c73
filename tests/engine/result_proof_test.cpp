// Proving results in process: JPEG reconstruction byte for byte, everything else pixel for pixel.

#include "engine/result_proof.h"

#include <gtest/gtest.h>
#include <png.h>

#include "engine/jxl_container.h"
#include "support/results/jpeg_as_pixels.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// A PNG of any colour type and depth, written with libpng's full interface.
struct PngFormat {
  // A palette picture takes its entry count from the depth too: 16 colours at 4 bits, 256 at 8.
  int colorType = PNG_COLOR_TYPE_RGB, bitDepth = 8;
  bool transparencyChunk = false;  // tRNS: a palette's alphas, or one transparent colour
};

// Samples stored for one pixel. A palette pixel counts as one because it holds an index, not a
// colour; the default covers the colour type with red, green, blue and alpha.
int channelsOf(int colorType) {
  switch (colorType) {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
      return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
      return 2;
    case PNG_COLOR_TYPE_RGB:
      return 3;
    default:
      return 4;
  }
}

// libpng's write callback. The io pointer is the string that pngOf hands to png_set_write_fn, so
// every piece of output is appended to it in order and no file is involved.
void appendBytes(png_structp png, png_bytep data, png_size_t n) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<char*>(data), n);
}

// Samples vary with the position and the seed; `changed` alters the last sample of the picture.
std::string pngOf(const PngFormat& format, int width, int height, int seed, bool changed = false) {
  const int channels = channelsOf(format.colorType);
  // 255 at 8 bits, 65535 at 16. Samples are taken modulo maxValue + 1, so they fit the depth, and
  // in a palette picture each index has an entry.
  const int maxValue = (1 << format.bitDepth) - 1;
  std::vector<std::vector<png_byte>> rows(static_cast<std::size_t>(height));
  std::vector<int> samples;
  for (int y = 0; y < height; ++y) {
    samples.clear();
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c)
        samples.push_back((x * 7 + y * 13 + c * 61 + seed) % (maxValue + 1));
    }
    // Adding one modulo the range changes the sample even at its maximum: at 8 bits 255 becomes 0,
    // at 1 bit 1 becomes 0. The last sample is the last channel of the rightmost pixel, and the
    // rest of the picture stays equal.
    if (changed && y == height - 1) samples.back() = (samples.back() + 1) % (maxValue + 1);
    // Packs the samples at the bit depth, big-endian for 16 bits.
    std::vector<png_byte>& row = rows[static_cast<std::size_t>(y)];
    // Rounds up to whole bytes: 40 samples of 1 bit take 5 bytes, 120 samples of 16 bits take 240.
    // The zero fill matters, because depths of 8 and below are OR-ed into the row.
    row.assign((samples.size() * static_cast<std::size_t>(format.bitDepth) + 7) / 8, 0);
    for (std::size_t i = 0; i < samples.size(); ++i) {
      if (format.bitDepth == 16) {
        // PNG stores the high byte first: a sample of 777 is written as 3, then 9.
        row[2 * i] = static_cast<png_byte>(samples[i] >> 8);
        row[2 * i + 1] = static_cast<png_byte>(samples[i] & 0xFF);
      } else {
        const std::size_t bit = i * static_cast<std::size_t>(format.bitDepth);
        // The leftmost sample goes into the highest bits, as PNG wants it. At 4 bits sample 0 is
        // shifted by 4 and sample 1 by 0, so both share byte 0; at 8 bits the shift is 0
        // throughout.
        row[bit / 8] |= static_cast<png_byte>(samples[i] << (8 - format.bitDepth - bit % 8));
      }
    }
  }
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  png_set_write_fn(png, &out, &appendBytes, nullptr);
  png_set_IHDR(png, info, width, height, format.bitDepth, format.colorType, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  std::vector<png_color> palette;
  std::vector<png_byte> alphas;
  if (format.colorType == PNG_COLOR_TYPE_PALETTE) {
    // Red and blue wrap past 255 (entry 24 has blue 264 - 256 = 8), but green is 255 - i and so
    // differs for every entry. Two different indexes therefore never decode to the same colour.
    for (int i = 0; i <= maxValue; ++i) {
      palette.push_back({static_cast<png_byte>(i * 3), static_cast<png_byte>(255 - i),
                         static_cast<png_byte>(i * 11)});
      // At 4 bits the alphas run evenly from 0 to 15 * 17 = 255; at 8 bits they wrap but still
      // differ from entry to entry. They reach the file only when a transparency chunk is asked
      // for.
      alphas.push_back(static_cast<png_byte>(i * 17));
    }
    png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  }
  png_color_16 transparent{};
  transparent.gray = transparent.red = 3;
  // A palette passes its list of alphas; for the other colour types the list is empty and the
  // single transparent colour counts instead.
  if (format.transparencyChunk) {
    png_set_tRNS(png, info, alphas.empty() ? nullptr : alphas.data(),
                 static_cast<int>(alphas.size()), &transparent);
  }
  // Writes the chunks that come before the pixels, so the header, palette and transparency must
  // all be set by now.
  png_write_info(png, info);
  for (auto& row : rows) png_write_row(png, row.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

// The source's result as the pipeline's encoder writes it.
std::string encode(const std::string& source) {
  // The suffix is added to the full name, so shot.png gives shot.png.jxl beside it, and sources in
  // one folder that differ only in extension do not share a result.
  const std::string out = source + ".jxl";
  // A failed encode is recorded without ending the test; the path is returned either way.
  EXPECT_TRUE(compressTo(source, out));
  return out;
}

// Each layout is checked both ways against one result: the source it was made from must pass, and
// the same picture with a single sample altered must fail. The second half shows that the proof
// looks at every channel up to the very end.
TEST(ResultProof, PixelResultsMatchEverySampleOfEveryLayout) {
  const struct {
    const char* name;
    PngFormat format;
  } cases[] = {
      {"gray 1-bit", {PNG_COLOR_TYPE_GRAY, 1}},
      {"gray 4-bit", {PNG_COLOR_TYPE_GRAY, 4}},
      {"gray 8-bit with a transparent value", {PNG_COLOR_TYPE_GRAY, 8, true}},
      {"gray 16-bit", {PNG_COLOR_TYPE_GRAY, 16}},
      {"gray and alpha", {PNG_COLOR_TYPE_GRAY_ALPHA, 8}},
      {"palette", {PNG_COLOR_TYPE_PALETTE, 4}},
      {"palette with alphas", {PNG_COLOR_TYPE_PALETTE, 8, true}},
      {"rgb", {PNG_COLOR_TYPE_RGB, 8}},
      {"rgb 16-bit", {PNG_COLOR_TYPE_RGB, 16}},
      {"rgba", {PNG_COLOR_TYPE_RGB_ALPHA, 8}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir dir;
    const std::string source = writeFile(dir / "shot.png", pngOf(c.format, 40, 30, 5));
    const std::string result = encode(source);
    EXPECT_EQ(InspectJxl(result), JxlNative);  // no box yet: proven by pixels all the same
    const Status proven = ProveJxlAgainstSource({}, source, result);
    EXPECT_TRUE(proven) << proven.error().message;

    // One sample off, in the last channel (alpha where there is one), of the last pixel.
    writeFile(source, pngOf(c.format, 40, 30, 5, true));
    // Only the source was rewritten, under the same path; the result still holds the unaltered
    // picture.
    const Status off = ProveJxlAgainstSource({}, source, result);
    ASSERT_FALSE(off);
    // Positions count from zero, so the last pixel of a 40x30 picture is x=39, y=29.
    EXPECT_EQ(off.error().message, "decoded pixels differ from the source at x=39, y=29");
  }
}

TEST(ResultProof, SixteenBitColourWithCoarserAlphaIsRefused) {
  // The encoder tool keeps such alpha at 8 bits, and the decoding tool cannot write that back.
  TempDir dir;
  const std::string source =
      writeFile(dir / "deep.png", pngOf({PNG_COLOR_TYPE_RGB_ALPHA, 16}, 40, 30, 5));
  // Runs the cjxl program itself instead of compressTo, with distance 0 for a lossless encode and
  // a container around the codestream.
  ASSERT_TRUE(runProgram({"cjxl", source, dir / "deep.jxl", "-d", "0", "--container=1"}));
  // The proof must fail although the JXL was made from this very source, and the message has to
  // name both depths.
  const Status s = ProveJxlAgainstSource({}, source, dir / "deep.jxl");
  ASSERT_FALSE(s);
  EXPECT_EQ(s.error().message,
            "JXL keeps alpha at 8 bits and colour at 16 bits; it cannot be restored as it was");
}

// Mismatches that are settled before any pixel is compared, each with its own message, so that a
// failure tells what kind of file was met.
TEST(ResultProof, PixelResultsOfAnotherShapeOrKindFailWithTheReason) {
  TempDir dir;
  const std::string rgb = writeFile(dir / "rgb.png", pngOf({PNG_COLOR_TYPE_RGB, 8}, 40, 30, 1));
  const std::string result = encode(rgb);
  // This also leaves g.png in the folder, which the table below uses as a gray source against the
  // colour result.
  const std::string gray =
      encode(writeFile(dir / "g.png", pngOf({PNG_COLOR_TYPE_GRAY, 8}, 40, 30, 1)));
  const std::string deep =
      encode(writeFile(dir / "d.png", pngOf({PNG_COLOR_TYPE_RGB, 16}, 40, 30, 1)));
  // The height stays the same, so the width alone sets this source apart.
  writeFile(dir / "narrow.png", pngOf({PNG_COLOR_TYPE_RGB, 8}, 20, 30, 1));
  writeFile(dir / "text.png", "not a picture");
  // Each row pairs a source with a JXL that does not belong to it, or with a file that is no
  // picture. The same text file stands once as the source and once as the JXL, since the two sides
  // fail with different messages. For a missing source the message carries the path and the
  // system's error text.
  const struct {
    std::string source, jxl, want;
  } cases[] = {
      {dir / "narrow.png", result, "decoded picture is 40x30, the source 20x30"},
      {dir / "g.png", result, "decoded picture has colour, the source is gray"},
      {rgb, deep, "decoded picture has finer samples than the source's 8 bits"},
      {dir / "text.png", result, "source is neither a PNG nor a JPEG file"},
      {rgb, dir / "text.png", "JXL decoder cannot decode this file"},
      {dir / "missing.png", result,
       "open " + (dir / "missing.png") + ": No such file or directory"},
  };
  for (const auto& c : cases) {
    const Status s = ProveJxlAgainstSource({}, c.source, c.jxl);
    ASSERT_FALSE(s) << c.want;
    EXPECT_EQ(s.error().message, c.want);
  }
  // A gray result is expanded for a colour source; its pixels must then match all the same.
  EXPECT_FALSE(ProveJxlAgainstSource({}, rgb, gray));
}

TEST(ResultProof, JpegStoredAsPixelsIsProvenAgainstItsDecodedPixels) {
  TempDir dir;
  const std::string whole = makeJpeg({.width = 96, .height = 64, .noise = 4});
  // Cut short, the JPEG cannot be transcoded; an earlier version stored the pixels it decodes.
  const std::string source = writeFile(dir / "cut.jpg", whole.substr(0, whole.size() / 2));
  const std::string result = writeJpegStoredAsPixels(source);
  // Makes sure that the proof below goes by pixels: a result of kind JxlFromJpeg would be held to
  // the source's bytes instead.
  ASSERT_NE(InspectJxl(result), JxlFromJpeg);
  const Status proven = ProveJxlAgainstSource({}, source, result);
  EXPECT_TRUE(proven) << proven.error().message;

  // Same size but another seed, so the shapes agree and the pixels have to tell the two apart.
  writeFile(dir / "other.jpg", makeJpeg({.width = 96, .height = 64, .seed = 2, .noise = 4}));
  const Status other = ProveJxlAgainstSource({}, dir / "other.jpg", result);
  ASSERT_FALSE(other);
  // Only the start of the message is fixed; the position that follows depends on the pictures.
  EXPECT_TRUE(other.error().message.starts_with("decoded pixels differ")) << other.error().message;
}

TEST(ResultProof, JpegResultsMustRebuildEveryByte) {
  TempDir dir;
  // These bytes follow the JPEG's end marker. They are part of the file, so the rebuilt JPEG must
  // carry them too, down to the final A that the first case below replaces.
  const std::string trailer(300, 't');
  const std::string source = writeFile(dir / "photo.jpg", makeJpeg({.trailer = trailer + "A"}));
  const std::string result = encode(source);
  ASSERT_EQ(InspectJxl(result), JxlFromJpeg);
  EXPECT_TRUE(ProveJxlAgainstSource({}, source, result));

  const std::string bytes = readFile(source);
  // The byte position counts from zero. For a source of 1000 bytes the cases would report a
  // difference at byte 999, 1000 bytes against 1001, and a rebuilt JPEG longer than 999 bytes.
  const struct {
    std::string name, source, want;
  } cases[] = {
      {"last byte differs", bytes.substr(0, bytes.size() - 1) + "B",
       "rebuilt JPEG differs from the source at byte " + std::to_string(bytes.size() - 1)},
      {"source one byte longer", bytes + "C",
       "rebuilt JPEG has " + std::to_string(bytes.size()) + " bytes, the source " +
           std::to_string(bytes.size() + 1)},
      {"source one byte shorter", bytes.substr(0, bytes.size() - 1),
       "rebuilt JPEG is longer than the source (" + std::to_string(bytes.size() - 1) + " bytes)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string other = writeFile(dir / "other.jpg", c.source);
    const Status s = ProveJxlAgainstSource({}, other, result);
    ASSERT_FALSE(s);
    EXPECT_EQ(s.error().message, c.want);
  }

  std::string flipped = readFile(result);
  // Finds the type name of the box that holds the JPEG reconstruction data. The payload starts 4
  // bytes after this position, so offset 40 lies 36 bytes into it.
  const std::size_t box = flipped.find("jbrd");
  ASSERT_NE(box, std::string::npos);
  // Flipping one bit is sure to change the byte while the box keeps its length, so the container
  // can still be walked.
  flipped[box + 40] = static_cast<char>(flipped[box + 40] ^ 0x01);
  // Takes both contents from memory, so the damaged copy never has to be written to disk.
  const Status damaged = ProveJxlBytes({}, bytes, flipped, JobMemoryBudget(1));
  ASSERT_FALSE(damaged);
  EXPECT_EQ(damaged.error().message,
            "the JPEG cannot be rebuilt: the JXL's reconstruction data is damaged");
  // A result of ours that does not decode says nothing about the source.
  EXPECT_EQ(damaged.error().reason, FailureReason::Unproven);
}

}  // namespace
}  // namespace tavrin::test
