// Writes fuzz seeds into DIR/<format>/ and DIR/feed/: the pictures and feeds the tests use.

#include <filesystem>
#include <iostream>

#include "support/files.h"
#include "test_images.h"

using namespace tavrin::test;

namespace {

void writeSeed(const std::filesystem::path& dir, const std::string& name, const Bytes& bytes) {
  writeFile(dir / name, bytes);
}

// Copies the characters only, with no terminating zero, so a feed seed ends at its last brace.
Bytes text(std::string_view s) {
  return Bytes(s.begin(), s.end());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: services_fuzz_seeds DIR\n";
    return 2;
  }
  const std::filesystem::path root = argv[1];
  // Both sides of the first picture are multiples of 8, while 70 and 90 are not: as a JPEG the
  // second ends in partly filled 8 by 8 blocks.
  const tavrin::RgbaImage blocks = BlockPattern(96, 64, 8);
  const tavrin::RgbaImage coords = CoordinatePattern(70, 90);
  writeSeed(root / "jpeg", "baseline.jpg", EncodeJpeg(blocks, 90));
  writeSeed(root / "jpeg", "progressive.jpg", EncodeJpeg(coords, 75, true));
  writeSeed(root / "jpeg", "bomb.jpg", JpegBomb());
  writeSeed(root / "png", "plain.png", EncodePng(coords));
  writeSeed(root / "png", "interlaced.png", EncodePng(blocks, true));
  writeSeed(root / "png", "bomb.png", PngBomb());
  writeSeed(root / "gif", "plain.gif", EncodeGif(blocks));
  writeSeed(root / "gif", "interlaced.gif", EncodeGif(blocks, true));
  writeSeed(root / "gif", "bomb.gif", GifBomb());
  // A row of 70 pixels at 3 bytes is 210 bytes, which BMP pads to 212, so this seed has row
  // padding; 32-bit rows need none.
  writeSeed(root / "bmp", "rgb24.bmp", EncodeBmp(coords, 24));
  writeSeed(root / "bmp", "masks32.bmp", EncodeBmp(blocks, 32, true));
  writeSeed(root / "bmp", "bomb.bmp", BmpBomb());
  writeSeed(root / "webp", "lossless.webp", EncodeWebpLossless(coords));
  writeSeed(root / "webp", "bomb.webp", WebpBomb());
  // Two kinds of JXL: one coded from pixels without loss (-d 0), one that repacks the data of an
  // existing JPEG.
  writeSeed(root / "jxl", "pixels.jxl", EncodeJxl(EncodePng(coords), ".png", "-d 0"));
  writeSeed(root / "jxl", "jpeg.jxl",
            EncodeJxl(EncodeJpeg(blocks, 90), ".jpg", "--lossless_jpeg=1"));
  writeSeed(root / "jxl", "bomb.jxl", JxlBomb());
  // The tag has spaces around it, and the links mix url with direct_asset_url, so both keys and
  // the trimming case are in the corpus.
  writeSeed(root / "feed", "gitlab.json", text(R"({"tag_name":" v2.1.0 ","description":"d",
    "_links":{"self":"https://x/r"},"assets":{"links":[{"url":"https://x/a.exe"},
    {"direct_asset_url":"https://x/T-x86_64.AppImage"},{"url":"https://x/T-arm64.AppImage"}]}})"));
  // The byte order mark needs an ordinary literal, as a raw string takes no escapes. The platforms
  // mix objects with a bare string, and both version keys appear.
  writeSeed(root / "feed", "product.json",
            text("\xEF\xBB\xBF"
                 R"({"version":"1.2.0-beta",
    "latest_version":"1","title":"t","notes":"n","platforms":{"linux":{"url":"https://x/l"},
    "linux-amd64":{"url":"https://x/a"},"windows-x64":"s"},"download_url":"https://x/s.exe"})"));
  return 0;
}
