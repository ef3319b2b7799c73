// JPEG thumbnails: decoded at the smallest DCT scale that keeps the short side at the
// thumbnail size, cropped to the centre square, and only the sampled rows converted.

#include <algorithm>
#include <optional>
#include <string>

#include "engine/jpeg_guard.h"
#include "services/image_decode.h"
#include "services/image_sampler.h"

namespace tavrin {
namespace {

Rgba cmykToRgba(const JSAMPLE* p, bool adobeInverted) {
  auto channel = [&](int c) {
    const int ink = adobeInverted ? p[c] : 255 - p[c];
    const int black = adobeInverted ? p[3] : 255 - p[3];
    return static_cast<std::uint8_t>(ink * black / 255);
  };
  return {channel(0), channel(1), channel(2), 255};
}

// Everything the decode keeps across the longjmp boundary lives here, outside the
// function that calls setjmp, so no C++ object is skipped by an escape.
struct JpegJob {
  ThumbnailBytes data;
  int size = 0;
  std::optional<SquareSampler> sampler = {};
  std::vector<JSAMPLE> row = {};
  Error failure = {};
};

// Chooses M/8 so that the scaled picture keeps at least `size` pixels on its short side.
void chooseScale(j_decompress_ptr cinfo, int size) {
  cinfo->scale_denom = 8;
  for (unsigned num = 1; num <= 8; ++num) {
    cinfo->scale_num = num;
    jpeg_calc_output_dimensions(cinfo);
    if (std::min(cinfo->output_width, cinfo->output_height) >= static_cast<JDIMENSION>(size)) {
      return;
    }
  }
}

bool prepare(j_decompress_ptr cinfo, JpegJob& job) {
  if (Status s = checkPixelLimit(cinfo->image_width, cinfo->image_height); !s) {
    job.failure = s.error();
    return false;
  }
  const bool cmyk = cinfo->jpeg_color_space == JCS_CMYK || cinfo->jpeg_color_space == JCS_YCCK;
  cinfo->out_color_space = cmyk ? JCS_CMYK : JCS_EXT_RGBA;
  chooseScale(cinfo, job.size);
  Result<SquareSampler> sampler =
      SquareSampler::For(cinfo->output_width, cinfo->output_height, job.size);
  if (!sampler) {
    job.failure = sampler.error();
    return false;
  }
  job.sampler.emplace(std::move(*sampler));
  return true;
}

void readSampledRows(j_decompress_ptr cinfo, JpegJob& job) {
  SquareSampler& sampler = *job.sampler;
  // Columns outside the centre square are never converted.
  JDIMENSION cropLeft = static_cast<JDIMENSION>(sampler.Left());
  JDIMENSION cropWidth = static_cast<JDIMENSION>(sampler.Side());
  if (cropWidth < cinfo->output_width) jpeg_crop_scanline(cinfo, &cropLeft, &cropWidth);
  job.row.resize(static_cast<size_t>(cinfo->output_width) * cinfo->out_color_components);
  const bool adobeInverted = cinfo->saw_Adobe_marker;
  const bool cmyk = cinfo->out_color_space == JCS_CMYK;
  const int components = cinfo->out_color_components;
  while (cinfo->output_scanline < cinfo->output_height) {
    const int y = static_cast<int>(cinfo->output_scanline);
    if (!sampler.WantsRow(y)) {
      const auto& rows = sampler.Rows();
      const auto next = std::upper_bound(rows.begin(), rows.end(), y);
      const JDIMENSION stop = next == rows.end() ? cinfo->output_height : *next;
      jpeg_skip_scanlines(cinfo, stop - cinfo->output_scanline);
      continue;
    }
    JSAMPROW rowPointer = job.row.data();
    jpeg_read_scanlines(cinfo, &rowPointer, 1);
    sampler.TakeRow(y, [&](int x) {
      const JSAMPLE* p = &job.row[static_cast<size_t>(x - cropLeft) * components];
      return cmyk ? cmykToRgba(p, adobeInverted) : Rgba{p[0], p[1], p[2], 255};
    });
  }
}

// Kept out of line so that none of its locals share a frame with the setjmp below.
[[gnu::noinline]] bool decodeSteps(j_decompress_ptr cinfo, JpegJob& job) {
  jpeg_create_decompress(cinfo);
  jpeg_progress_mgr progress{};
  limitJpegWork(*cinfo, progress, kMaxDecodeMemory);
  jpeg_mem_src(cinfo, job.data.data(), static_cast<unsigned long>(job.data.size()));
  jpeg_read_header(cinfo, TRUE);
  if (!prepare(cinfo, job)) return false;
  jpeg_start_decompress(cinfo);
  readSampledRows(cinfo, job);
  jpeg_finish_decompress(cinfo);
  return true;
}

// Returns false on failure; a library error arrives here through the longjmp with its text in
// err.message. Nothing else happens in this frame, so no local can be clobbered.
bool runDecode(j_decompress_ptr cinfo, JpegErrorManager& err, JpegJob& job) {
  if (setjmp(err.escape)) return false;
  return decodeSteps(cinfo, job);
}

}  // namespace

Result<RgbaImage> decodeJpegThumbnail(ThumbnailBytes data, int size) {
  JpegJob job{data, size};
  jpeg_decompress_struct cinfo{};
  JpegErrorManager err{};
  guardJpegErrors(cinfo, err);
  const bool ok = runDecode(&cinfo, err, job);
  jpeg_destroy_decompress(&cinfo);
  if (!ok) return err.message[0] != '\0' ? Fail(err.message) : job.failure;
  return job.sampler->Finish();
}

}  // namespace tavrin
