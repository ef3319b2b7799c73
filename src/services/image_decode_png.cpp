// PNG thumbnails through libpng, row by row; interlaced pictures are read pass by pass,
// keeping only the sampled pixels, so memory stays at one row whatever the picture's size.

#include <csetjmp>
#include <optional>

#include "engine/png_guard.h"
#include "services/image_decode.h"
#include "services/image_sampler.h"

namespace tavrin {
namespace {

// libpng allocates whatever a chunk declares before reading it: no chunk, inflated or not, and
// no single allocation of a decode may take more than this.
constexpr png_alloc_size_t kLargestChunk = 16 << 20;
// Wider than any panorama; one row of it is all the decode holds.
constexpr png_uint_32 kLongestSide = 1'000'000;

// State shared with libpng's callbacks and kept outside the frame that calls setjmp.
struct PngJob {
  PngSource source;
  int size = 0;
  std::optional<SquareSampler> sampler = {};
  std::vector<png_byte> row = {};
};

// Expands every pixel layout to 8-bit RGBA.
void requestRgba(png_structp png, png_infop info) {
  const int colorType = png_get_color_type(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA) {
    png_set_gray_to_rgb(png);
  }
  if (!(colorType & PNG_COLOR_MASK_ALPHA) && !png_get_valid(png, info, PNG_INFO_tRNS)) {
    png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  }
}

bool prepare(png_structp png, png_infop info, PngJob& job) {
  png_read_info(png, info);
  requestRgba(png, info);
  Result<SquareSampler> sampler =
      SquareSampler::For(png_get_image_width(png, info), png_get_image_height(png, info), job.size);
  if (!sampler) {
    job.source.message = sampler.error().message;
    return false;
  }
  job.sampler.emplace(std::move(*sampler));
  return true;
}

void readSampledPixels(png_structp png, png_infop info, PngJob& job) {
  const int passes = png_set_interlace_handling(png);
  const bool interlaced = passes > 1;
  png_read_update_info(png, info);
  job.row.resize(png_get_rowbytes(png, info));
  const int height = static_cast<int>(png_get_image_height(png, info));
  SquareSampler& sampler = *job.sampler;
  for (int pass = 0; pass < passes; ++pass) {
    for (int y = 0; y < height; ++y) {
      png_read_row(png, job.row.data(), nullptr);
      if (!sampler.WantsRow(y) || (interlaced && !PNG_ROW_IN_INTERLACE_PASS(y, pass))) continue;
      sampler.TakeRowColumns(
          y,
          [&](int x) {
            const png_byte* p = &job.row[static_cast<size_t>(x) * 4];
            return Rgba{p[0], p[1], p[2], p[3]};
          },
          [&](int x) { return !interlaced || PNG_COL_IN_INTERLACE_PASS(x, pass); });
    }
  }
}

// No C++ object with a destructor lives in a frame a longjmp from libpng can cross; kept out of
// line so that none of its locals share a frame with the setjmp below.
[[gnu::noinline]] bool decodeSteps(png_structp png, png_infop info, PngJob& job) {
  if (!prepare(png, info, job)) return false;
  readSampledPixels(png, info, job);
  png_read_end(png, nullptr);  // a file cut off after the pixels still counts as damaged
  return true;
}

bool runDecode(png_structp png, png_infop info, PngJob& job) {
  if (setjmp(png_jmpbuf(png))) return false;
  return decodeSteps(png, info, job);
}

}  // namespace

Result<RgbaImage> decodePngThumbnail(ThumbnailBytes data, int size) {
  PngJob job{{{reinterpret_cast<const char*>(data.data()), data.size()}, kLargestChunk}, size};
  png_structp png = NewPngReader(job.source, kLongestSide);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Fail("out of memory");
  }
  const bool ok = runDecode(png, info, job);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return Fail(job.source.message.empty() ? "invalid PNG" : job.source.message);
  return job.sampler->Finish();
}

}  // namespace tavrin
