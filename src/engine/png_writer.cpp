/*
 * Turns raw samples and ready-made chunks into a PNG in memory through libpng. encodePng checks
 * the buffer size, then runs the libpng calls behind a setjmp; the callbacks reach the shared job
 * through libpng's user pointers, appending output to it and leaving the error text there. Output
 * order is fixed: header, beforeImage, pixel rows, afterImage, end chunk, and last the tail, which
 * libpng never sees.
 */
#include "engine/png_writer.h"

#include <png.h>

namespace tavrin {

namespace {

// State shared with libpng's callbacks, kept outside the frame that calls setjmp.
struct PngWriteJob {
  const PngPicture& picture;
  const PngExtras& extras;
  std::string out = {};
  std::vector<png_const_bytep> rows = {};
  std::string message = {};
};

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
  static_cast<PngWriteJob*>(png_get_io_ptr(png))->out.append(reinterpret_cast<char*>(data), length);
}

void pngFlush(png_structp) {}

// libpng forbids its error handler to return, so this saves the text in the job and jumps back to
// the setjmp in runPngSteps.
[[noreturn]] void pngError(png_structp png, png_const_charp message) {
  static_cast<PngWriteJob*>(png_get_error_ptr(png))->message = message;
  png_longjmp(png, 1);
}

void pngWarning(png_structp, png_const_charp) {}

int colorType(int channels) {
  switch (channels) {
    case 1:
      return PNG_COLOR_TYPE_GRAY;
    case 2:
      return PNG_COLOR_TYPE_GRAY_ALPHA;
    case 3:
      return PNG_COLOR_TYPE_RGB;
    default:
      return PNG_COLOR_TYPE_RGB_ALPHA;
  }
}

void writeChunks(png_structp png, const std::vector<PngChunk>& chunks) {
  for (const PngChunk& chunk : chunks) {
    png_write_chunk(png, reinterpret_cast<png_const_bytep>(chunk.type.data()),
                    reinterpret_cast<png_const_bytep>(chunk.data.data()), chunk.data.size());
  }
}

// Out of line, so its locals stay out of the frame that setjmp returns to. The jump skips
// destructors: what owns memory, such as rows, belongs in the job.
[[gnu::noinline]] bool pngSteps(png_structp png, png_infop info, PngWriteJob& job) {
  const PngPicture& p = job.picture;
  png_set_write_fn(png, &job, &pngWrite, &pngFlush);
  png_set_IHDR(png, info, p.width, p.height, p.bitDepth, colorType(p.channels), PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(png, info);
  writeChunks(png, job.extras.beforeImage);
  // A 10 pixel wide RGB row at 16 bits takes 10 * (3 * 16 / 8) = 60 bytes.
  const std::size_t rowBytes =
      static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.channels * p.bitDepth / 8);
  job.rows.resize(p.height);
  for (std::uint32_t y = 0; y < p.height; ++y) job.rows[y] = p.samples.data() + rowBytes * y;
  png_write_rows(png, const_cast<png_bytepp>(job.rows.data()), p.height);
  writeChunks(png, job.extras.afterImage);
  png_write_end(png, nullptr);
  return true;
}

bool runPngSteps(png_structp png, png_infop info, PngWriteJob& job) {
  if (setjmp(png_jmpbuf(png))) return false;
  return pngSteps(png, info, job);
}

}  // namespace

Result<std::string> encodePng(const PngPicture& picture, const PngExtras& extras) {
  const std::size_t need = static_cast<std::size_t>(picture.width) * picture.height *
                           static_cast<std::size_t>(picture.channels * picture.bitDepth / 8);
  // The row pointers are computed from width and height alone, so a shorter buffer would be read
  // past its end.
  if (picture.samples.size() != need) return Fail("PNG writer: pixel buffer has the wrong size");
  PngWriteJob job{picture, extras};
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &job, &pngError, &pngWarning);
  if (!png) return Fail("PNG writer: out of memory");
  png_infop info = png_create_info_struct(png);
  const bool ok = info && runPngSteps(png, info, job);
  png_destroy_write_struct(&png, &info);
  if (!ok) return Fail("PNG writer: " + (job.message.empty() ? "out of memory" : job.message));
  job.out += extras.tail;
  return std::move(job.out);
}

}  // namespace tavrin
