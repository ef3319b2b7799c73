// Thumbnail of a 24-megapixel JPEG against a full decode of the same file, side by side.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <unistd.h>

#include <jpeglib.h>

#include "services/thumbnail.h"
#include "support/files.h"
#include "test_images.h"

using namespace tavrin;
using namespace tavrin::test;
using Clock = std::chrono::steady_clock;

namespace {

// Writes one generated 6000 x 4000 JPEG to the temp directory, then times two readers of that
// path: libjpeg decoding each scanline to RGBA, and decodeSquareThumbnail. bestSeconds runs each
// of them kRounds times and keeps the quickest, so the printed ratio sets best against best. All
// the full decodes finish before the first thumbnail starts.
constexpr int kWidth = 6000, kHeight = 4000;
constexpr int kRounds = 5;

// Smooth shading with grain, so the file is about as dense as a real photo.
RgbaImage photoLike() {
  RgbaImage image{kWidth, kHeight, std::vector<std::uint8_t>(size_t(kWidth) * kHeight * 4)};
  // The fixed seed gives the same grain on each run, so the JPEG's density does not drift between
  // measurements.
  std::minstd_rand noise(7);
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      std::uint8_t* p = &image.Pixels[(size_t(y) * kWidth + x) * 4];
      const int grain = static_cast<int>(noise() % 24);
      // No channel wraps, which would add hard edges: red peaks at 199 + 23 = 222, green at 179 +
      // 39 + 23 = 241, blue at 99 + 100 + 11 = 210.
      p[0] = static_cast<std::uint8_t>((x * 200 / kWidth + grain) % 256);
      p[1] = static_cast<std::uint8_t>((y * 180 / kHeight + (x / 37) % 40 + grain) % 256);
      p[2] = static_cast<std::uint8_t>(((x + y) / 50 % 100) + 100 + grain / 2);
      p[3] = 255;
    }
  }
  return image;
}

// What a viewer without the thumbnail path does: read the file and decode every pixel.
std::size_t fullDecode(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), {}};
  jpeg_decompress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_decompress(&cinfo);
  jpeg_mem_src(&cinfo, bytes.data(), bytes.size());
  jpeg_read_header(&cinfo, TRUE);
  // Must come after jpeg_read_header, which fills in the default output space, and before
  // jpeg_start_decompress, which fixes it. The buffer size and row offsets below count on its four
  // bytes per pixel.
  cinfo.out_color_space = JCS_EXT_RGBA;
  jpeg_start_decompress(&cinfo);
  std::vector<unsigned char> pixels(size_t(cinfo.output_width) * cinfo.output_height * 4);
  // jpeg_read_scanlines advances output_scanline, which both ends the loop and picks the next
  // row's place in the buffer.
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = &pixels[size_t(cinfo.output_scanline) * cinfo.output_width * 4];
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  jpeg_destroy_decompress(&cinfo);
  return pixels.size();
}

template <typename F>
double bestSeconds(F f) {
  double best = 1e9;
  for (int i = 0; i < kRounds; ++i) {
    const auto start = Clock::now();
    f();
    // Other work on the machine can only lengthen a run, so the minimum is the steadiest figure.
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  return best;
}

}  // namespace

int main() {
  // The process id keeps benchmarks running at the same time off each other's file.
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("tavrin-bench-" + std::to_string(getpid()) + ".jpg"))
                               .string();
  // Holds a reference, so it is declared after path and destroyed before it.
  struct RemoveAtEnd {
    const std::string& path;
    ~RemoveAtEnd() { std::filesystem::remove(path); }
  } removeAtEnd{path};
  const Bytes jpeg = EncodeJpeg(photoLike(), 90);
  writeFile(path, jpeg);
  std::printf("24 MP JPEG (%dx%d, %.1f MB), best of %d\n", kWidth, kHeight, jpeg.size() / 1e6,
              kRounds);

  const double full = bestSeconds([&] { fullDecode(path); });
  // A failed thumbnail stops the program, so an early error return is not timed as a fast decode.
  const double thumb = bestSeconds([&] {
    if (!decodeSquareThumbnail(path, kThumbnailSize).ok()) std::abort();
  });
  std::printf("full decode   %8.1f ms\n", full * 1e3);
  std::printf("thumbnail     %8.1f ms\n", thumb * 1e3);
  std::printf("ratio thumbnail/full = %.3f (goal <= 0.25)\n", thumb / full);
  return 0;
}
