// Transcoding JPEGs in this process gives the very bytes of the reference encoder.

#include "engine/jxl_encoder.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <chrono>
#include <stop_token>
#include <thread>

#include "engine/jxl_restore.h"
#include "engine/photo_encoding.h"
#include "engine/result_proof.h"
#include "engine/source_pixels.h"
#include "support/programs.h"
#include "support/raw_png.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

// Writes the lowest bytes of the value, highest first: bigEndian(0x0233, 2) gives 02 33. Bits
// above the asked width are dropped.
std::string bigEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

// A minimal RGB display profile: D50 white, sRGB-like primaries, one gamma for all channels.
std::string iccProfile() {
  // An XYZ tag is its type, four reserved bytes and three numbers in 16.16 fixed point, 20 bytes
  // in all. The 0.5 rounds to nearest: 0.9642 becomes 63190, and 1.0 becomes 65536.
  const auto xyz = [](double x, double y, double z) {
    std::string tag = "XYZ " + bigEndian(0, 4);
    for (double v : {x, y, z}) tag += bigEndian(static_cast<std::uint32_t>(v * 65536 + 0.5), 4);
    return tag;
  };
  // One text record of 12 bytes: the language, the text's length of 8 and its offset of 28, which
  // is where the fields before it end. The text is UTF-16 and starts with a zero byte, so its
  // length has to be given.
  const std::string desc = "mluc" + bigEndian(0, 4) + bigEndian(1, 4) + bigEndian(12, 4) + "enUS" +
                           bigEndian(8, 4) + bigEndian(28, 4) + std::string("\0t\0e\0s\0t", 8);
  // A curve with a count of 1 holds a single gamma in 8.8 fixed point: 0x0233 is 563, and 563 /
  // 256 is about 2.2. Two zero bytes fill the tag up to 16.
  const std::string curve =
      "curv" + bigEndian(0, 4) + bigEndian(1, 4) + bigEndian(0x0233, 2) + std::string(2, '\0');
  const std::vector<std::pair<std::string, std::string>> tags = {
      {"desc", desc},
      {"wtpt", xyz(0.9642, 1.0, 0.8249)},
      {"rXYZ", xyz(0.4361, 0.2225, 0.0139)},
      {"gXYZ", xyz(0.3851, 0.7169, 0.0971)},
      {"bXYZ", xyz(0.1431, 0.0606, 0.7141)},
      {"rTRC", curve},
      {"gTRC", curve},
      {"bTRC", curve}};
  std::string table = bigEndian(static_cast<std::uint32_t>(tags.size()), 4), data;
  // Tag data starts after the 128-byte header, the 4-byte count and 12 bytes for each table entry:
  // 128 + 4 + 12 * 8 = 228.
  std::uint32_t offset = 128 + 4 + 12 * static_cast<std::uint32_t>(tags.size());
  for (const auto& [name, body] : tags) {
    // The entry must be written before the body is appended, while data.size() is still where the
    // body will start. The first tag is at 228 and has 36 bytes, so the second is at 264. The size
    // leaves out the padding that follows the body.
    table += name + bigEndian(offset + static_cast<std::uint32_t>(data.size()), 4) +
             bigEndian(static_cast<std::uint32_t>(body.size()), 4);
    data += body;
    while (data.size() % 4 != 0) data += '\0';
  }
  // These fields must add up to exactly 128 bytes, or the offsets in the table point to the wrong
  // place. The first is the size of the whole profile. substr(8) drops the type and reserved bytes
  // of the XYZ tag, as the header holds only the three numbers.
  std::string header = bigEndian(offset + static_cast<std::uint32_t>(data.size()), 4) +
                       std::string(4, '\0') + bigEndian(0x04300000, 4) + "mntrRGB XYZ " +
                       std::string(12, '\0') + "acsp" + std::string(24, '\0') + bigEndian(0, 4) +
                       xyz(0.9642, 1.0, 0.8249).substr(8) + std::string(48, '\0');
  return header + table + data;
}

// The JPEG with one more APPn segment right after its start marker.
std::string withSegment(const std::string& jpeg, unsigned char marker, const std::string& body) {
  // The length counts its own two bytes but not the marker: a body of 9 bytes is written as 11. A
  // body over 65533 bytes would not fit the field.
  return jpeg.substr(0, 2) + "\xFF" + static_cast<char>(marker) +
         bigEndian(static_cast<std::uint32_t>(body.size() + 2), 2) + body + jpeg.substr(2);
}

std::string cjxlTranscode(const TempDir& dir, const std::string& jpeg, int effort) {
  // The output of an earlier call is removed first, so a run that writes nothing cannot pass off
  // old bytes as its own. A failed run gives an empty string, which the caller has to check for.
  const std::string in = writeFile(dir / "in.jpg", jpeg), out = dir / "out.jxl";
  ::unlink(out.c_str());
  return runProgram(
             {"cjxl", in, out, "--lossless_jpeg=1", "-q", "100", "-e", std::to_string(effort)})
             ? readFile(out)
             : std::string();
}

// A JPEG made by the reference JPEG encoder with these options, from a generated photo.
std::string cjpeg(const TempDir& dir, const std::vector<std::string>& options) {
  const Result<SourcePixels> pixels =
      DecodeSourcePixels(makePng(96, 64, 5, 20), JobMemoryBudget(1));
  if (!pixels) return {};
  // The P6 header promises three 8-bit samples for each pixel, here 96 * 64 * 3 = 18432 bytes. Its
  // size is written out by hand and must follow the one given to makePng above.
  const std::string ppm =
      writeFile(dir / "photo.ppm",
                "P6 96 64 255\n" + std::string(pixels->samples.begin(), pixels->samples.end()));
  std::vector<std::string> args = {"cjpeg"};
  args.insert(args.end(), options.begin(), options.end());
  // The input file goes last, after the switches.
  args.insert(args.end(), {"-outfile", dir / "cjpeg.jpg", ppm});
  return runProgram(args) ? readFile(dir / "cjpeg.jpg") : std::string();
}

TEST(JxlEncoder, TranscodedJpegsAreTheReferenceEncodersBytes) {
  TempDir dir;
  const std::string base = makeJpeg({.width = 96, .height = 64, .noise = 20});
  writeFile(dir / "base.jpg", base);
  // Puts a restart marker after each row of blocks and keeps the other segments. It is an ASSERT
  // because a case below reads the file this writes.
  ASSERT_TRUE(runProgram({"jpegtran", "-restart", "1", "-copy", "all", "-outfile",
                          dir / "restart.jpg", dir / "base.jpg"}));
  const std::string sampled422 = cjpeg(dir, {"-sample", "2x1"});
  const std::string sampled440 = cjpeg(dir, {"-sample", "1x2"});
  const std::string sampled444 = cjpeg(dir, {"-sample", "1x1", "-optimize"});
  const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/") + '\0' +
                          "<x:xmpmeta xmlns:x='adobe:ns:meta/'></x:xmpmeta>";
  // The two bytes after the name say that this is chunk 1 of 1. The zero is added as a char, since
  // inside the literal it would end the string.
  const std::string icc = std::string("ICC_PROFILE") + '\0' + "\x01\x01" + iccProfile();
  const struct {
    const char* name;
    std::string jpeg;
    int effort;
  } cases[] = {
      {"baseline", base, 7},
      {"progressive", makeJpeg({.width = 80, .height = 40, .progressive = true, .noise = 9}), 3},
      {"gray", makeJpeg({.width = 50, .height = 70, .grayscale = true}), 7},
      {"restart markers", readFile(dir / "restart.jpg"), 7},
      {"Exif", makeJpeg({.exif = "MM\x00\x2A\x00\x00\x00\x08\x00\x00"}), 1},
      {"ICC profile", withSegment(base, 0xE2, icc), 7},
      {"XMP", withSegment(base, 0xE1, xmp), 9},
      {"trailing data", makeJpeg({.trailer = "after the end"}), 7},
      {"4:2:2 sampling", sampled422, 7},
      {"4:4:0 sampling", sampled440, 7},
      {"4:4:4 sampling, optimised tables", sampled444, 7},
      {"comment", withSegment(base, 0xFE, "a comment"), 7},
      {"odd size, effort clamped", makeJpeg({.width = 17, .height = 9, .seed = 3}), 12},
  };
  JxlEncoderWorker worker(2);  // one worker for every file, as a batch uses it
  // Pixels are encoded first, so a setting they left behind in the worker would show up as
  // different bytes in the transcodes below.
  ASSERT_TRUE(worker.EncodePixels(*DecodeSourcePixels(rawPng({}), JobMemoryBudget(1)), 7,
                                  JxlForm::Container));
  for (const auto& c : cases) {
    // The worker is given the effort as it stands while the reference gets at most 9, so the case
    // with 12 passes only if the worker itself brings 12 down to 9.
    const std::string reference = cjxlTranscode(dir, c.jpeg, std::min(c.effort, 9));
    ASSERT_FALSE(reference.empty()) << c.name;
    const Result<std::string> ours = worker.TranscodeJpeg(c.jpeg, c.effort);
    ASSERT_TRUE(ours) << c.name << ": " << ours.error().message;
    // Compared inside EXPECT_TRUE so that a mismatch prints the two sizes and not two whole binary
    // files.
    EXPECT_TRUE(*ours == reference) << c.name << ": " << ours->size() << " vs " << reference.size();
  }
}

// One worker meets these refusals in a row, so each case also shows that the one before left it
// usable. The 4:1:1 picture comes back with a profile and with Exif because added segments must
// not change the reason found.
TEST(JxlEncoder, JpegsTheTranscoderCannotKeepFailWithTheReasonTheirBytesShow) {
  TempDir dir;
  JxlEncoderWorker worker(1);
  const std::string whole = makeJpeg({.width = 64, .height = 64, .noise = 30});
  const std::string sampled411 = cjpeg(dir, {"-sample", "4x1"});
  const std::string icc = std::string("ICC_PROFILE") + '\0' + "\x01\x01" + iccProfile();
  const struct {
    const char* name;
    std::string jpeg;
    int effort;
    FailureReason want;
  } cases[] = {
      {"cut in half", whole.substr(0, whole.size() / 2), 7, FailureReason::Damaged},
      {"4:1:1 sampling", sampled411, 3, FailureReason::JpegNotTranscodable},
      {"4:1:1 sampling, ICC profile", withSegment(sampled411, 0xE2, icc), 7,
       FailureReason::JpegNotTranscodable},
      {"4:1:1 sampling, Exif", withSegment(sampled411, 0xE1, std::string("Exif\0\0MM\0*", 10)), 1,
       FailureReason::JpegNotTranscodable},
      {"progressive with restart markers", cjpeg(dir, {"-progressive", "-restart", "1"}), 9,
       FailureReason::JpegNotTranscodable},
      {"arithmetic coding", makeJpeg({.arithmetic = true}), 7, FailureReason::JpegNotTranscodable},
      {"CMYK", makeJpeg({.cmyk = true}), 7, FailureReason::CmykJpeg},
      {"nothing after the start marker", std::string("\xFF\xD8"), 7, FailureReason::NotAnImage},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The helpers give an empty string when their program fails, and that would be refused for the
    // wrong reason. The shortest real case, a lone start marker, has 2 bytes.
    ASSERT_GT(c.jpeg.size(), 1u);
    // Stored as pixels they could never give the JPEG back, so nothing else is tried.
    const Result<EncodedPhoto> ours =
        EncodePhoto({}, "odd.jpg", c.jpeg, c.effort, worker, JobMemoryBudget(1));
    ASSERT_FALSE(ours);
    EXPECT_EQ(ours.error().reason, c.want);
    // The message starts alike in each case, even for bytes that are no image; it is the reason
    // that tells them apart.
    EXPECT_TRUE(ours.error().message.starts_with("the JXL encoder cannot keep this JPEG's bytes"))
        << ours.error().message;
  }
  EXPECT_TRUE(worker.TranscodeJpeg(whole, 7));  // the worker still works after a refusal
}

std::string cjxlLossless(const TempDir& dir, const std::string& png, int effort) {
  const std::string in = writeFile(dir / "in.png", png), out = dir / "out.jxl";
  ::unlink(out.c_str());
  // Distance 0 asks for lossless. The container is forced because the worker is asked for
  // JxlForm::Container, and a bare codestream could not match it byte for byte.
  return runProgram({"cjxl", in, out, "-d", "0", "-e", std::to_string(effort), "--container=1"})
             ? readFile(out)
             : std::string();
}

std::string deflated(const std::string& data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string packed(size, '\0');
  // size goes in as the room available, which compressBound makes enough for the worst case, and
  // comes back as the length used. The resize then cuts off the rest.
  compress(reinterpret_cast<Bytef*>(packed.data()), &size,
           reinterpret_cast<const Bytef*>(data.data()), data.size());
  packed.resize(size);
  return packed;
}

// The same pixels as `png`, written interlaced.
std::string interlaced(const std::string& png) {
  const Result<SourcePixels> pixels = DecodeSourcePixels(png, JobMemoryBudget(1));
  if (!pixels) return {};
  const PixelLayout layout = pixels->channels() == 4   ? PixelLayout::Rgba
                             : pixels->channels() == 3 ? PixelLayout::Rgb
                                                       : PixelLayout::Gray;
  // The last argument asks for interlacing. The layout has to agree with the sample count: the one
  // caller passes an RGBA picture, so four channels are written.
  return pngFromPixels(
      {pixels->samples, static_cast<int>(pixels->width), static_cast<int>(pixels->height), layout},
      true);
}

TEST(JxlEncoder, PngPixelsAreStoredAsTheReferenceEncoderStoresThem) {
  std::string palette;
  // Neighbouring entries start 3 * 37 = 111 apart modulo 256, and 111 is odd, so the 256 entries
  // all differ: the first is 0, 37, 74 and the second 111, 148, 185. A wrong index therefore shows
  // as a wrong colour.
  for (int i = 0; i < 256 * 3; ++i) palette += static_cast<char>(i * 37 % 256);
  std::string alphas;
  // Only 200 of the 256 entries get an alpha; PNG takes the remaining 56 as opaque. The values
  // wrap: entry 51 gets 255 and entry 52 gets 4.
  for (int i = 0; i < 200; ++i) alphas += static_cast<char>(i * 5 % 256);
  // PNG stores chromaticities times 100000, as x and y of white, red, green and blue in that
  // order: white here is 0.3457, 0.3585.
  const std::string chrm = bigEndian(34570, 4) + bigEndian(35850, 4) + bigEndian(70000, 4) +
                           bigEndian(30000, 4) + bigEndian(20000, 4) + bigEndian(80000, 4) +
                           bigEndian(10000, 4) + bigEndian(5000, 4);
  const std::string profile = iccProfile();
  // Gamma is stored times 100000 too: 55555 stands for 1/1.8 and 45455 for 1/2.2. The transparent
  // gray level takes two bytes even at 8 bits, hence bigEndian(40, 2).
  const struct {
    const char* name;
    std::string png;
    int effort = 7;
    // The reference encoder keeps 16-bit alpha at 8 bits: its file does not hold the pixels.
    bool referenceLosesAlpha = false;
  } cases[] = {
      {"gray 1 bit", rawPng({.bitDepth = 1, .colourType = 0})},
      {"gray 2 bits", rawPng({.bitDepth = 2, .colourType = 0})},
      {"gray 4 bits", rawPng({.bitDepth = 4, .colourType = 0}), 3},
      {"gray 8 bits", rawPng({.colourType = 0})},
      {"gray 16 bits", rawPng({.bitDepth = 16, .colourType = 0})},
      {"gray 8 bits, transparent level",
       rawPng({.colourType = 0, .before = {{"tRNS", bigEndian(40, 2)}}})},
      {"gray and alpha 8 bits", rawPng({.colourType = 4})},
      {"gray and alpha 16 bits", rawPng({.bitDepth = 16, .colourType = 4}), 7, true},
      {"palette", rawPng({.colourType = 3, .before = {{"PLTE", palette}}}), 9},
      {"palette 4 bits", rawPng({.bitDepth = 4, .colourType = 3, .before = {{"PLTE", palette}}})},
      {"palette with transparency",
       rawPng({.colourType = 3, .before = {{"PLTE", palette}, {"tRNS", alphas}}})},
      {"RGB 8 bits", rawPng({}), 1},
      {"RGB 16 bits", rawPng({.bitDepth = 16})},
      {"RGBA 8 bits", rawPng({.colourType = 6})},
      {"RGBA 16 bits", rawPng({.bitDepth = 16, .colourType = 6}), 7, true},
      {"ICC profile",
       rawPng({.before = {{"iCCP", "test" + std::string(2, '\0') + deflated(profile)}}})},
      {"gamma", rawPng({.before = {{"gAMA", bigEndian(55555, 4)}}})},
      {"gamma and chromaticities",
       rawPng({.colourType = 6, .before = {{"gAMA", bigEndian(45455, 4)}, {"cHRM", chrm}}})},
      {"gray with gamma and white point",
       rawPng({.colourType = 0, .before = {{"gAMA", bigEndian(100000, 4)}, {"cHRM", chrm}}})},
      {"sRGB outranks gamma and chromaticities", rawPng({.before = {{"sRGB", std::string(1, '\1')},
                                                                    {"gAMA", bigEndian(55555, 4)},
                                                                    {"cHRM", chrm}}})},
      {"interlaced", interlaced(rawPng({.colourType = 6, .seed = 4}))},
  };
  TempDir dir;
  JxlEncoderWorker worker(2);  // one worker for every file, as a batch uses it, JPEGs included
  ASSERT_TRUE(worker.TranscodeJpeg(makeJpeg({}), 7));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Result<SourcePixels> pixels = DecodeSourcePixels(c.png, JobMemoryBudget(1));
    ASSERT_TRUE(pixels) << pixels.error().message;
    const Result<std::string> ours = worker.EncodePixels(*pixels, c.effort, JxlForm::Container);
    ASSERT_TRUE(ours) << ours.error().message;
    // Our file is proven against the source PNG and not against the reference, so the check also
    // holds for the 16-bit alpha cases, where the two encoders' files are not compared.
    const Status proven = ProveJxlPixels({}, *ours, c.png, JobMemoryBudget(1));
    EXPECT_TRUE(proven) << proven.error().message;
    const std::string reference = cjxlLossless(dir, c.png, c.effort);
    ASSERT_FALSE(reference.empty());
    if (c.referenceLosesAlpha) {
      // This also shows that the proof notices lost alpha precision. Should cjxl come to keep it,
      // this line fails and the case belongs with the byte comparison.
      EXPECT_FALSE(ProveJxlPixels({}, reference, c.png, JobMemoryBudget(1)));
    } else {
      // The same bytes: no larger, and the same colours declared (which pixels do not show).
      EXPECT_LE(ours->size(), reference.size());
      EXPECT_TRUE(*ours == reference) << ours->size() << " vs " << reference.size();
    }
  }
  // Index 15 is the "ICC profile" case, counted from 0: a case added or removed above it moves the
  // index. The profile must come back byte for byte.
  const Result<JxlPngTraits> withProfile = readJxlPngTraits(*worker.EncodePixels(
      *DecodeSourcePixels(cases[15].png, JobMemoryBudget(1)), 7, JxlForm::Container));
  ASSERT_TRUE(withProfile);
  EXPECT_TRUE(withProfile->profile == profile);
}

TEST(JxlEncoder, AStopEndsAnEncodeAndTheWorkerGoesOn) {
  const Result<SourcePixels> pixels =
      DecodeSourcePixels(makePng(1200, 900, 3, 40), JobMemoryBudget(1));
  ASSERT_TRUE(pixels);
  // Run with one thread and with two, each time with a new worker and a new stop source, since a
  // stop once requested cannot be taken back.
  for (const int threads : {1, 2}) {
    JxlEncoderWorker worker(threads);
    std::stop_source stop;
    std::thread stopper([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(200));
      stop.request_stop();
    });
    // Unstopped, this encode succeeds after several seconds.
    const Result<std::string> stopped =
        worker.EncodePixels(*pixels, 7, JxlForm::Container, stop.get_token());
    // The thread uses stop by reference and must end before it goes; destroying a std::thread that
    // was not joined would end the program.
    stopper.join();
    EXPECT_FALSE(stopped) << threads;
    // No stop token is passed this time, so success shows that the worker kept nothing of the
    // earlier stop.
    EXPECT_TRUE(worker.EncodePixels(*DecodeSourcePixels(rawPng({}), JobMemoryBudget(1)), 3,
                                    JxlForm::Container));
  }
}

}  // namespace
}  // namespace tavrin::test
