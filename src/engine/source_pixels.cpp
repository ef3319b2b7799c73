#include "engine/source_pixels.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include <png.h>

#include "engine/jpeg_guard.h"
#include "engine/picture_size.h"
#include "engine/png_guard.h"

namespace tavrin {

namespace {

// The size the decoder itself read, judged again before any pixel buffer is made: a header walk
// that reads the file otherwise than the decoder must not let a larger picture through.
Status checkSize(std::uint32_t width, std::uint32_t height, std::uint64_t budgetBytes) {
  if (width == 0 || height == 0) return Fail("source picture has no pixels");
  return RequirePictureFits({width, height}, PictureWork::Pixels, budgetBytes);
}

// libpng allocates whatever a chunk declares before reading it: no chunk, inflated or not, and
// no single allocation of a decode may take more than this (a row of 8 million 16-bit RGBA
// pixels), nor more than the budget.
constexpr std::uint64_t kLargestPngChunk = 64 << 20;

// ---- PNG ----

// State shared with libpng's callbacks, kept outside the frame that calls setjmp.
struct PngJob {
  PngSource source;
  std::uint64_t budgetBytes;
  SourcePixels out = {};
  std::vector<png_bytep> rows = {};
  Status refusal = {};
};

std::uint32_t bigEndian32(std::string_view s, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v = (v << 8) | static_cast<unsigned char>(s[at + i]);
  return v;
}

// How the reference encoder reads a PNG's colours: a profile libpng accepted outranks an sRGB
// chunk, which outranks gAMA and cHRM (taken as written, even where libpng finds them at odds).
PictureColour pngColour(png_structp png, png_infop info, std::string_view file) {
  PictureColour colour;
  png_charp name = nullptr;
  png_bytep profile = nullptr;
  png_uint_32 size = 0;
  int method = 0;
  if (png_get_iCCP(png, info, &name, &method, &profile, &size) != 0 && size > 0) {
    colour.iccProfile.assign(reinterpret_cast<const char*>(profile), size);
    return colour;
  }
  bool srgb = false;
  for (std::size_t at = 8; file.size() - at >= 12;) {
    const std::uint32_t length = bigEndian32(file, at);
    const std::string_view type = file.substr(at + 4, 4);
    if (type == "IDAT" || length > file.size() - at - 12) break;
    const std::size_t data = at + 8;
    if (type == "sRGB") srgb = true;
    if (type == "gAMA" && length == 4 && bigEndian32(file, data) != 0) {
      colour.gamma = bigEndian32(file, data) / 100000.0;
    }
    if (type == "cHRM" && length == 32) {
      std::array<double, 8> xy{};
      for (std::size_t i = 0; i < xy.size(); ++i)
        xy[i] = bigEndian32(file, data + 4 * i) / 100000.0;
      colour.chromaticities = xy;
    }
    at = data + length + 4;
  }
  return srgb ? PictureColour{} : colour;
}

[[gnu::noinline]] bool pngSteps(png_structp png, png_infop info, PngJob& job) {
  png_read_info(png, info);
  if (job.refusal = checkSize(png_get_image_width(png, info), png_get_image_height(png, info),
                              job.budgetBytes);
      !job.refusal) {
    return false;
  }
  job.out.colour = pngColour(png, info, job.source.data);
  const int fileDepth = png_get_bit_depth(png, info);
  const bool lowGray = png_get_color_type(png, info) == PNG_COLOR_TYPE_GRAY && fileDepth < 8;
  png_set_expand(png);  // palette to RGB, gray below 8 bits to 8, transparency chunk to alpha
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  SourcePixels& out = job.out;
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  const int colorType = png_get_color_type(png, info);
  out.colorChannels = colorType & PNG_COLOR_MASK_COLOR ? 3 : 1;
  out.alpha = colorType & PNG_COLOR_MASK_ALPHA;
  out.bytesPerSample = png_get_bit_depth(png, info) == 16 ? 2 : 1;
  out.fileBits = lowGray ? fileDepth : out.bytesPerSample * 8;
  if (png_get_rowbytes(png, info) != out.rowBytes()) {
    job.source.message = "unexpected PNG row layout";
    return false;
  }
  out.samples.resize(out.rowBytes() * out.height);
  job.rows.resize(out.height);
  for (std::uint32_t y = 0; y < out.height; ++y) job.rows[y] = &out.samples[out.rowBytes() * y];
  png_read_image(png, job.rows.data());
  png_read_end(png, nullptr);
  return true;
}

// Nothing else happens in this frame, so no local can be clobbered by the longjmp.
bool pngRun(png_structp png, png_infop info, PngJob& job) {
  if (setjmp(png_jmpbuf(png))) return false;
  return pngSteps(png, info, job);
}

Result<SourcePixels> decodePng(std::string_view data, std::uint64_t budgetBytes) {
  PngJob job{{data, std::min(kLargestPngChunk, budgetBytes)}, budgetBytes};
  // No side longer than the most pixels the budget holds: refused at the header already.
  const std::uint64_t side =
      std::min<std::uint64_t>(PixelLimit(PictureWork::Pixels, budgetBytes), 0x7FFFFFFF);
  png_structp png = NewPngReader(job.source, static_cast<png_uint_32>(side));
  if (png == nullptr) return Fail("cannot start the PNG decoder");
  png_infop info = png_create_info_struct(png);
  const bool ok = info != nullptr && pngRun(png, info, job);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!job.refusal) return job.refusal.error();
  if (!ok) return Fail("source PNG cannot be decoded: " + job.source.message);
  return std::move(job.out);
}

// ---- JPEG ----

struct JpegJob {
  std::string_view data;
  std::uint64_t budgetBytes;
  SourcePixels out = {};
  Status refusal = {};
};

[[gnu::noinline]] bool jpegSteps(j_decompress_ptr cinfo, JpegJob& job) {
  jpeg_create_decompress(cinfo);
  jpeg_progress_mgr progress{};
  limitJpegWork(*cinfo, progress, job.budgetBytes);
  jpeg_mem_src(cinfo, reinterpret_cast<const unsigned char*>(job.data.data()),
               static_cast<unsigned long>(job.data.size()));
  jpeg_save_markers(cinfo, JPEG_APP0 + 2, 0xFFFF);  // the ICC profile, maybe split over several
  jpeg_read_header(cinfo, TRUE);
  if (job.refusal = checkSize(cinfo->image_width, cinfo->image_height, job.budgetBytes);
      !job.refusal) {
    return false;
  }
  JOCTET* profile = nullptr;
  unsigned int profileSize = 0;
  if (jpeg_read_icc_profile(cinfo, &profile, &profileSize)) {
    job.out.colour.iccProfile.assign(reinterpret_cast<const char*>(profile), profileSize);
    std::free(profile);
  }
  jpeg_start_decompress(cinfo);
  SourcePixels& out = job.out;
  out.width = cinfo->output_width;
  out.height = cinfo->output_height;
  out.colorChannels = cinfo->output_components;
  out.samples.resize(out.rowBytes() * out.height);
  while (cinfo->output_scanline < cinfo->output_height) {
    JSAMPROW row = &out.samples[out.rowBytes() * cinfo->output_scanline];
    jpeg_read_scanlines(cinfo, &row, 1);
  }
  jpeg_finish_decompress(cinfo);
  return true;
}

bool jpegRun(j_decompress_ptr cinfo, JpegErrorManager& err, JpegJob& job) {
  if (setjmp(err.escape)) return false;
  return jpegSteps(cinfo, job);
}

Result<SourcePixels> decodeJpeg(std::string_view data, std::uint64_t budgetBytes) {
  if (data.size() > std::numeric_limits<unsigned long>::max()) return Fail("source too large");
  JpegJob job{data, budgetBytes};
  jpeg_decompress_struct cinfo{};
  JpegErrorManager err{};
  // A file that ends early gives what it can, as for the encoder.
  guardJpegErrors(cinfo, err, JpegEnd::MayBeMissing);
  const bool ok = jpegRun(&cinfo, err, job);
  jpeg_destroy_decompress(&cinfo);
  if (!job.refusal) return job.refusal.error();
  if (!ok) return Fail("source JPEG cannot be decoded: " + std::string(err.message));
  return std::move(job.out);
}

}  // namespace

Result<SourcePixels> DecodeSourcePixels(std::string_view fileBytes, std::uint64_t budgetBytes) {
  Result<PictureSize> declared = ReadDeclaredSize(fileBytes);
  if (!declared) return declared.error();
  if (Status fits = RequirePictureFits(*declared, PictureWork::Pixels, budgetBytes); !fits) {
    return fits.error();
  }
  static constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);
  if (fileBytes.starts_with(kPngSignature)) return decodePng(fileBytes, budgetBytes);
  if (fileBytes.starts_with("\xFF\xD8")) return decodeJpeg(fileBytes, budgetBytes);
  return Fail("source is neither a PNG nor a JPEG file");
}

}  // namespace tavrin
