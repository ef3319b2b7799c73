// Transcoding JPEGs in this process gives the very bytes of the reference encoder.

#include "engine/jxl_encoder.h"

#include <gtest/gtest.h>

#include "engine/child_process.h"
#include "engine/tool_path.h"
#include "test_support.h"

namespace tavrin::test {
namespace {

std::string bigEndian(std::uint32_t value, int bytes) {
  std::string out;
  for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>(value >> (8 * i) & 0xFF);
  return out;
}

// A minimal RGB display profile: D50 white, sRGB-like primaries, one gamma for all channels.
std::string iccProfile() {
  const auto xyz = [](double x, double y, double z) {
    std::string tag = "XYZ " + bigEndian(0, 4);
    for (double v : {x, y, z}) tag += bigEndian(static_cast<std::uint32_t>(v * 65536 + 0.5), 4);
    return tag;
  };
  const std::string desc = "mluc" + bigEndian(0, 4) + bigEndian(1, 4) + bigEndian(12, 4) + "enUS" +
                           bigEndian(8, 4) + bigEndian(28, 4) + std::string("\0t\0e\0s\0t", 8);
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
  std::uint32_t offset = 128 + 4 + 12 * static_cast<std::uint32_t>(tags.size());
  for (const auto& [name, body] : tags) {
    table += name + bigEndian(offset + static_cast<std::uint32_t>(data.size()), 4) +
             bigEndian(static_cast<std::uint32_t>(body.size()), 4);
    data += body;
    while (data.size() % 4 != 0) data += '\0';
  }
  std::string header = bigEndian(offset + static_cast<std::uint32_t>(data.size()), 4) +
                       std::string(4, '\0') + bigEndian(0x04300000, 4) + "mntrRGB XYZ " +
                       std::string(12, '\0') + "acsp" + std::string(24, '\0') + bigEndian(0, 4) +
                       xyz(0.9642, 1.0, 0.8249).substr(8) + std::string(48, '\0');
  return header + table + data;
}

// The JPEG with one more APPn segment right after its start marker.
std::string withSegment(const std::string& jpeg, unsigned char marker, const std::string& body) {
  return jpeg.substr(0, 2) + "\xFF" + static_cast<char>(marker) +
         bigEndian(static_cast<std::uint32_t>(body.size() + 2), 2) + body + jpeg.substr(2);
}

std::string cjxlTranscode(const TempDir& dir, const std::string& jpeg, int effort) {
  const std::string in = writeFile(dir / "in.jpg", jpeg), out = dir / "out.jxl";
  ::unlink(out.c_str());
  const Status s =
      runHiddenCommand({}, *ResolveToolPath("cjxl"),
                       {in, out, "--lossless_jpeg=1", "-q", "100", "-e", std::to_string(effort)});
  return s ? readFile(out) : std::string();
}

TEST(JxlEncoder, TranscodedJpegsAreTheReferenceEncodersBytes) {
  TempDir dir;
  const std::string base = makeJpeg({.width = 96, .height = 64, .noise = 20});
  writeFile(dir / "base.jpg", base);
  ASSERT_TRUE(runHiddenCommand(
      {}, "/usr/bin/jpegtran",
      {"-restart", "1", "-copy", "all", "-outfile", dir / "restart.jpg", dir / "base.jpg"}));
  const std::string xmp = std::string("http://ns.adobe.com/xap/1.0/") + '\0' +
                          "<x:xmpmeta xmlns:x='adobe:ns:meta/'></x:xmpmeta>";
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
      {"odd size, effort clamped", makeJpeg({.width = 17, .height = 9, .seed = 3}), 12},
  };
  JxlEncoderWorker worker(2);  // one worker for every file, as a batch uses it
  for (const auto& c : cases) {
    const std::string reference = cjxlTranscode(dir, c.jpeg, std::min(c.effort, 9));
    ASSERT_FALSE(reference.empty()) << c.name;
    const Result<std::string> ours = worker.TranscodeJpeg(c.jpeg, c.effort);
    ASSERT_TRUE(ours) << c.name << ": " << ours.error().message;
    EXPECT_TRUE(*ours == reference) << c.name << ": " << ours->size() << " vs " << reference.size();
  }
}

TEST(JxlEncoder, JpegsTheTranscoderCannotKeepAreRefused) {
  JxlEncoderWorker worker(1);
  const std::string cut = makeJpeg({.width = 64, .height = 64, .noise = 30});
  for (const std::string& jpeg :
       {makeJpeg({.arithmetic = true}), cut.substr(0, cut.size() / 2), std::string("\xFF\xD8")}) {
    EXPECT_FALSE(worker.TranscodeJpeg(jpeg, 7));
  }
  EXPECT_TRUE(worker.TranscodeJpeg(cut, 7));  // the worker still works after a refusal
}

}  // namespace
}  // namespace tavrin::test
