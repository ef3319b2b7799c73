#include "support/pictures.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <cstdlib>
#include <vector>

namespace tavrin::test {

namespace {

int samplesPerPixel(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Gray:
      return 1;
    case PixelLayout::Rgb:
      return 3;
    case PixelLayout::Rgba:
    case PixelLayout::Cmyk:
      return 4;
  }
  return 0;
}

J_COLOR_SPACE jpegColourSpace(PixelLayout layout) {
  switch (layout) {
    case PixelLayout::Gray:
      return JCS_GRAYSCALE;
    case PixelLayout::Rgb:
      return JCS_RGB;
    case PixelLayout::Rgba:
      return JCS_EXT_RGBA;
    case PixelLayout::Cmyk:
      return JCS_CMYK;
  }
  return JCS_UNKNOWN;
}

const std::uint8_t* rowStart(const PixelRows& pixels, int y) {
  return &pixels.samples[std::size_t(y) * pixels.width * samplesPerPixel(pixels.layout)];
}

void appendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

unsigned char photoSample(int x, int y, int channel, int seed, int noise) {
  const double wave = std::sin(x / (4.0 + channel + seed % 5) + y / 6.0) * 60.0;
  const double ramp = (x * 2.0 + y * (channel + 1) + seed * 17) * 1.3;
  int grain = 0;
  if (noise > 0) {
    // Unsigned, so that the hash wraps around instead of overflowing (same bits as before).
    const auto u = [](int v) { return static_cast<std::uint32_t>(v); };
    std::uint32_t h = u(x) * 73856093u ^ u(y) * 19349663u ^ u(channel) * 83492791u ^ u(seed);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    grain = static_cast<int>(h % static_cast<std::uint32_t>(2 * noise + 1)) - noise;
  }
  return static_cast<unsigned char>(static_cast<int>(128 + wave + ramp + grain) & 0xFF);
}

std::vector<std::uint8_t> photoSamples(int width, int height, PixelLayout layout, int seed,
                                       int noise) {
  const int channels = samplesPerPixel(layout);
  std::vector<std::uint8_t> samples(std::size_t(width) * height * channels);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < channels; ++c) {
        samples[(std::size_t(y) * width + x) * channels + c] = photoSample(x, y, c, seed, noise);
      }
    }
  }
  return samples;
}

}  // namespace

std::string jpegFromPixels(const PixelRows& pixels, const JpegEncoding& encoding) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr err{};
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(pixels.width);
  cinfo.image_height = static_cast<JDIMENSION>(pixels.height);
  cinfo.input_components = samplesPerPixel(pixels.layout);
  cinfo.in_color_space = jpegColourSpace(pixels.layout);
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, encoding.quality, TRUE);
  if (encoding.progressive) jpeg_simple_progression(&cinfo);
  if (encoding.arithmetic) cinfo.arith_code = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  if (!encoding.exif.empty()) {
    const std::string app1 = std::string("Exif\0\0", 6) + encoding.exif;
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.data()),
                      static_cast<unsigned>(app1.size()));
  }
  while (cinfo.next_scanline < cinfo.image_height) {
    JSAMPROW row = const_cast<JSAMPROW>(rowStart(pixels, static_cast<int>(cinfo.next_scanline)));
    jpeg_write_scanlines(&cinfo, &row, 1);
  }
  jpeg_finish_compress(&cinfo);
  std::string out(reinterpret_cast<const char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out;
}

std::string pngFromPixels(const PixelRows& pixels, bool interlaced) {
  if (pixels.layout == PixelLayout::Cmyk) {
    ADD_FAILURE() << "PNG has no CMYK pixels";
    return {};
  }
  const int colourType = pixels.layout == PixelLayout::Gray  ? PNG_COLOR_TYPE_GRAY
                         : pixels.layout == PixelLayout::Rgb ? PNG_COLOR_TYPE_RGB
                                                             : PNG_COLOR_TYPE_RGBA;
  std::vector<png_bytep> rows(static_cast<std::size_t>(pixels.height));
  for (int y = 0; y < pixels.height; ++y) rows[y] = const_cast<png_bytep>(rowStart(pixels, y));
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    ADD_FAILURE() << "libpng could not write the picture";
    return {};
  }
  png_set_write_fn(png, &out, &appendToString, nullptr);
  png_set_IHDR(png, info, static_cast<png_uint_32>(pixels.width),
               static_cast<png_uint_32>(pixels.height), 8, colourType,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string makeJpeg(const JpegOptions& o) {
  const PixelLayout layout = o.cmyk        ? PixelLayout::Cmyk
                             : o.grayscale ? PixelLayout::Gray
                                           : PixelLayout::Rgb;
  const std::vector<std::uint8_t> samples =
      photoSamples(o.width, o.height, layout, o.seed, o.noise);
  const JpegEncoding encoding{o.quality, o.progressive, o.arithmetic, o.exif};
  return jpegFromPixels({samples, o.width, o.height, layout}, encoding) + o.trailer;
}

std::string makePng(int width, int height, int seed, int noise) {
  const std::vector<std::uint8_t> samples =
      photoSamples(width, height, PixelLayout::Rgb, seed, noise);
  return pngFromPixels({samples, width, height, PixelLayout::Rgb});
}

std::string gradientJpeg(bool arithmetic) {
  constexpr int kWidth = 128, kHeight = 96;
  std::vector<std::uint8_t> gradient(kWidth * kHeight * 3);
  for (std::size_t i = 0; i < gradient.size(); ++i) {
    gradient[i] = static_cast<std::uint8_t>(i / 3 % kWidth);
  }
  return jpegFromPixels({gradient, kWidth, kHeight, PixelLayout::Rgb},
                        {.quality = 100, .arithmetic = arithmetic});
}

}  // namespace tavrin::test
