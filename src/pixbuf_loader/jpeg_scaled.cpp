#include "pixbuf_loader/jpeg_scaled.h"

#include <optional>

#include "engine/jpeg_guard.h"
#include "services/image_decode.h"

namespace tavrin {
namespace {

// Everything the decode keeps across the longjmp boundary lives here, outside the function that
// calls setjmp, so no C++ object is skipped by an escape.
struct ScaledJob {
  std::string_view jpeg;
  PictureSize expected, wanted;
  std::optional<PixbufPtr> pixbuf = {};
  Error failure = {};
};

void chooseScale(jpeg_decompress_struct& cinfo, PictureSize wanted) {
  cinfo.scale_denom = 8;
  for (unsigned num : {1u, 2u, 4u, 8u}) {
    cinfo.scale_num = num;
    jpeg_calc_output_dimensions(&cinfo);
    if (cinfo.output_width >= wanted.width && cinfo.output_height >= wanted.height) return;
  }
}

bool prepare(jpeg_decompress_struct& cinfo, ScaledJob& job) {
  if (cinfo.image_width != job.expected.width || cinfo.image_height != job.expected.height) {
    job.failure =
        Fail("the JPEG it carries is not the size the JPEG XL declares", FailureReason::Damaged);
    return false;
  }
  if (cinfo.num_components != 1 && cinfo.num_components != 3) {
    job.failure = Fail("the JPEG it carries is neither gray nor colour");
    return false;
  }
  cinfo.out_color_space = JCS_RGB;
  chooseScale(cinfo, job.wanted);
  Result<PixbufPtr> pixbuf = NewPixbuf({cinfo.output_width, cinfo.output_height}, false);
  if (!pixbuf) {
    job.failure = pixbuf.error();
    return false;
  }
  job.pixbuf.emplace(std::move(*pixbuf));
  return true;
}

// Kept out of line so that none of its locals share a frame with the setjmp below.
[[gnu::noinline]] bool decodeSteps(jpeg_decompress_struct& cinfo, ScaledJob& job) {
  jpeg_create_decompress(&cinfo);
  jpeg_progress_mgr progress{};
  limitJpegWork(cinfo, progress, kMaxDecodeMemory);
  jpeg_mem_src(&cinfo, reinterpret_cast<const unsigned char*>(job.jpeg.data()),
               static_cast<unsigned long>(job.jpeg.size()));
  jpeg_read_header(&cinfo, TRUE);
  if (!prepare(cinfo, job)) return false;
  jpeg_start_decompress(&cinfo);
  GdkPixbuf* pixbuf = job.pixbuf->get();
  guchar* pixels = gdk_pixbuf_get_pixels(pixbuf);
  const auto stride = static_cast<std::size_t>(gdk_pixbuf_get_rowstride(pixbuf));
  while (cinfo.output_scanline < cinfo.output_height) {
    JSAMPROW row = pixels + cinfo.output_scanline * stride;
    jpeg_read_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_decompress(&cinfo);
  return true;
}

// A library error arrives here through the longjmp with its text in err.message. Nothing else
// happens in this frame, so no local can be clobbered.
bool runDecode(jpeg_decompress_struct& cinfo, JpegErrorManager& err, ScaledJob& job) {
  if (setjmp(err.escape)) return false;
  return decodeSteps(cinfo, job);
}

}  // namespace

Result<PixbufPtr> DecodeJpegScaled(std::string_view jpeg, PictureSize expected,
                                   PictureSize wanted) {
  ScaledJob job{jpeg, expected, wanted};
  jpeg_decompress_struct cinfo{};
  JpegErrorManager err{};
  guardJpegErrors(cinfo, err);
  const bool ok = runDecode(cinfo, err, job);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) {
    if (err.message[0] != '\0') return Fail(std::string("JPEG: ") + err.message);
    return job.failure;
  }
  return std::move(*job.pixbuf);
}

}  // namespace tavrin
