// PNG thumbnails through libpng, row by row; interlaced pictures are read pass by pass,
// keeping only the sampled pixels, so memory stays at one row whatever the picture's size.

#include <csetjmp>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include <png.h>

#include "services/image_decode.h"
#include "services/image_sampler.h"

namespace tavrin {
namespace {

// State shared with libpng's callbacks and kept outside the frame that calls setjmp.
struct PngJob {
  ThumbnailBytes data;
  int size = 0;
  size_t offset = 0;
  std::optional<SquareSampler> sampler = {};
  std::vector<png_byte> row = {};
  std::string message = {};
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  auto& job = *static_cast<PngJob*>(png_get_io_ptr(png));
  if (length > job.data.size() - job.offset) png_error(png, "unexpected end of PNG data");
  std::memcpy(out, job.data.data() + job.offset, length);
  job.offset += length;
}

[[noreturn]] void onError(png_structp png, png_const_charp message) {
  static_cast<PngJob*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void onWarning(png_structp, png_const_charp) {}

// libpng allocates whatever a chunk declares before reading it: no chunk, inflated or not, and
// no single allocation of a decode may take more than this.
constexpr png_alloc_size_t kLargestChunk = 16 << 20;
// Wider than any panorama; one row of it is all the decode holds.
constexpr png_uint_32 kLongestSide = 1'000'000;

png_voidp boundedMalloc(png_structp, png_alloc_size_t size) {
  return size > kLargestChunk ? nullptr : std::malloc(size);
}

void releaseMemory(png_structp, png_voidp p) {
  std::free(p);
}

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
  png_set_chunk_malloc_max(png, kLargestChunk);
  png_set_user_limits(png, kLongestSide, kLongestSide);
  png_read_info(png, info);
  requestRgba(png, info);
  Result<SquareSampler> sampler =
      SquareSampler::For(png_get_image_width(png, info), png_get_image_height(png, info), job.size);
  if (!sampler) {
    job.message = sampler.error().message;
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
  png_set_read_fn(png, &job, &readFromMemory);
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
  PngJob job{data, size};
  png_structp png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, &job, &onError, &onWarning,
                                             nullptr, &boundedMalloc, &releaseMemory);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return Fail("out of memory");
  }
  const bool ok = runDecode(png, info, job);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return Fail(job.message.empty() ? "invalid PNG" : job.message);
  return job.sampler->Finish();
}

}  // namespace tavrin
