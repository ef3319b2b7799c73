/*
 * Draws synthetic pictures and encodes them in memory as JPEG or PNG, so tests need no image
 * files. Samples come either from PhotoScene, a landscape computed point by point, or from
 * photoSample's wrapping stripes, and photoSamples lays them out for the wanted pixel layout. The
 * encoders take such tightly packed rows through rowStart and return the file's bytes as a string.
 * Everything random is a hash of position, channel and seed, so equal arguments give equal samples
 * on each run.
 */
#include "support/pictures.h"

#include <gtest/gtest.h>
#include <jpeglib.h>
#include <png.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace tavrin::test {

namespace {

// Buffer sizes, row offsets and the encoder's component count all rest on this number, so a new
// layout needs its case here and in jpegColourSpace.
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

// Rows follow each other without padding. The product starts from size_t, so large pictures do not
// overflow int.
const std::uint8_t* rowStart(const PixelRows& pixels, int y) {
  return &pixels.samples[std::size_t(y) * pixels.width * samplesPerPixel(pixels.layout)];
}

// libpng's write callback; the io pointer is the string handed to png_set_write_fn.
void appendToString(png_structp png, png_bytep data, png_size_t length) {
  static_cast<std::string*>(png_get_io_ptr(png))
      ->append(reinterpret_cast<const char*>(data), length);
}

// Sums a wave, a ramp and grain, and lets the total wrap at 256, which makes the stripes. At x 100
// with y, channel, seed and noise 0, it is 128 - 7.9 + 260 = 380, stored as 124.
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
    // The remainder runs from 0 to twice the noise, so a noise of 2 gives grain from -2 to 2.
    grain = static_cast<int>(h % static_cast<std::uint32_t>(2 * noise + 1)) - noise;
  }
  return static_cast<unsigned char>(static_cast<int>(128 + wave + ramp + grain) & 0xFF);
}

// Each step can be undone, the multipliers being odd, so different inputs never give the same
// output.
std::uint32_t mixBits(std::uint32_t h) {
  h ^= h >> 16;
  h *= 0x7feb352du;
  h ^= h >> 15;
  h *= 0x846ca68bu;
  return h ^ (h >> 16);
}

// A number in [0, 1) that depends only on its arguments.
double unitHash(std::uint32_t a, std::uint32_t b, std::uint32_t seed) {
  // The divisor is 2 to the 32nd, one more than the largest hash, which keeps the result below 1.
  return mixBits(a * 0x9e3779b9u ^ mixBits(b + 0x632be5abu * seed)) / 4294967296.0;
}

struct Rgb {
  double r, g, b;
};

// t is not clamped: 0 gives a, 1 gives b, and callers keep their weights between them.
Rgb mix(Rgb a, Rgb b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Something standing in the scene: a round bush or rock, or a house front with windows.
struct Thing {
  bool round;
  double cx, cy, halfWidth, halfHeight;  // in pixels
  Rgb colour;
};

// Sky with clouds over ground with grass-like texture, a wavy horizon, a few things with soft
// light on them and sharp outlines, a vignette as a lens gives, and sensor grain on every sample.
class PhotoScene {
 public:
  PhotoScene(int width, int height, int seed, int noise)
      : width_(width), height_(height), seed_(static_cast<std::uint32_t>(seed)), noise_(noise) {
    const double span = std::min(width, height);
    // The first four things are round and the last two are house fronts. The second argument of
    // unitHash separates the draws, so size, place and colour vary independently. In a 400 by 300
    // picture the half width lies between 15 and 45 pixels.
    for (std::uint32_t i = 0; i < 6; ++i) {
      const bool round = i < 4;
      const double size = span * (0.05 + 0.1 * unitHash(i, 1, seed_));
      things_.push_back({round, width * unitHash(i, 2, seed_),
                         height * (0.5 + 0.35 * unitHash(i, 3, seed_)), size,
                         round ? size * 0.8 : size * 0.7,
                         round ? Rgb{60 + 60 * unitHash(i, 4, seed_), 90, 40}
                               : Rgb{200, 170 + 40 * unitHash(i, 5, seed_), 140}});
    }
  }

  Rgb at(int x, int y) const {
    const double u = double(x) / width_, v = double(y) / height_, s = seed_ % 97;
    // The waves keep the horizon between 0.37 and 0.47 of the height, so neither division by it or
    // by its complement below can meet zero.
    const double horizon = 0.42 + 0.04 * std::sin(u * 5 + s) + 0.01 * std::sin(u * 31 + s * 2);
    Rgb colour;
    if (v < horizon) {
      // Negative products become clear sky, and the rest stays within 0 to 1 as a mixing weight.
      const double cloud = std::max(
          0.0, std::sin(u * 7 + s + std::sin(v * 13 + s)) * std::sin(v * 9 + u * 4 + s * 3));
      colour = mix(mix({70, 110, 190}, {170, 200, 230}, v / horizon), {245, 245, 245}, cloud);
    } else {
      const double near = (v - horizon) / (1 - horizon);
      const double grass = std::sin(x * 0.9 + 4 * std::sin(y * 0.07)) *
                           std::sin(y * 0.6 + 3 * std::sin(x * 0.05 + s));
      colour = mix({110, 130, 80}, {70, 100, 40}, near);
      colour = mix(colour, {150, 160, 90}, 0.2 * (0.3 + near) * (1 + grass));
    }
    // Later things cover earlier ones, so the house fronts stand before the round things.
    for (const Thing& t : things_) colour = paint(t, x, y, colour);
    // Full light at the centre falls to 0.75 in the corners, where du and dv are both 0.5 in size.
    const double du = u - 0.5, dv = v - 0.5, light = 1 - 0.5 * (du * du + dv * dv);
    return {colour.r * light, colour.g * light, colour.b * light};
  }

  // The scene's value plus grain, clamped as a sensor clips.
  std::uint8_t sample(double value, int x, int y, int channel) const {
    // Gives each pixel its own number as long as x stays below 65536.
    const std::uint32_t cell =
        static_cast<std::uint32_t>(y) * 65536u + static_cast<std::uint32_t>(x);
    // Two even draws added make small grain likelier than large, between -1 and 1. The offset of 4
    // keeps the second draw clear of the other channels' first.
    const double grain = (unitHash(cell, channel, seed_) + unitHash(cell, channel + 4, seed_) - 1);
    // The half rounds to nearest; even 255.5 is cut to 255, so the cast cannot overflow.
    return static_cast<std::uint8_t>(std::clamp(value + grain * noise_, 0.0, 255.0) + 0.5);
  }

 private:
  static Rgb paint(const Thing& t, int x, int y, Rgb behind) {
    // Distances are measured in half sizes, so the edge lies at 1 whatever the thing's size.
    const double dx = (x - t.cx) / t.halfWidth, dy = (y - t.cy) / t.halfHeight;
    if (t.round) {
      const double r2 = dx * dx + dy * dy;
      if (r2 > 1) return behind;
      const double shade =
          0.7 + 0.3 * (-dx * 0.6 - dy * 0.8) + 0.1 * std::sin(x * 0.3) * std::sin(y * 0.4);
      return {t.colour.r * shade, t.colour.g * shade, t.colour.b * shade};
    }
    if (std::abs(dx) > 1 || std::abs(dy) > 1) return behind;
    // Windows in a grid, darker than the wall around them.
    const bool window = std::fmod((dx + 1) * 4, 1.0) > 0.35 && std::fmod((dy + 1) * 3, 1.0) > 0.4;
    // Over the front, dx and dy run from -1 to 1, which makes eight columns and six rows of
    // windows. The wall fades from 1.0 at the left to 0.8 at the right.
    const double shade = (window ? 0.35 : 0.9) - 0.1 * dx;
    return {t.colour.r * shade, t.colour.g * shade, t.colour.b * shade};
  }

  int width_, height_;
  std::uint32_t seed_;
  int noise_;
  std::vector<Thing> things_;
};

std::vector<std::uint8_t> photoSamples(int width, int height, PixelLayout layout, int seed,
                                       int noise, Scene scene) {
  const int channels = samplesPerPixel(layout);
  std::vector<std::uint8_t> samples(std::size_t(width) * height * channels);
  if (scene == Scene::Stripes) {
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        for (int c = 0; c < channels; ++c) {
          samples[(std::size_t(y) * width + x) * channels + c] = photoSample(x, y, c, seed, noise);
        }
      }
    }
    return samples;
  }
  const PhotoScene photo(width, height, seed, noise);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const Rgb rgb = photo.at(x, y);
      const double luma = 0.299 * rgb.r + 0.587 * rgb.g + 0.114 * rgb.b;
      // Gray reads only the first value, so luma goes there; the fourth serves as alpha.
      const double values[4] = {layout == PixelLayout::Gray ? luma : rgb.r, rgb.g, rgb.b, 255};
      std::uint8_t* pixel = &samples[(std::size_t(y) * width + x) * channels];
      for (int c = 0; c < channels; ++c) {
        const std::uint8_t v = photo.sample(values[c], x, y, c);
        // CMYK is the complement: a red of 200 is stored as 55, and the fourth value of 255 as 0
        // before grain.
        pixel[c] = layout == PixelLayout::Cmyk ? static_cast<std::uint8_t>(255 - v) : v;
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
  // libjpeg allocates the buffer and may replace it as it grows. Pointer and size are final only
  // after jpeg_finish_compress, and the caller frees the memory.
  jpeg_mem_dest(&cinfo, &buffer, &size);
  cinfo.image_width = static_cast<JDIMENSION>(pixels.width);
  cinfo.image_height = static_cast<JDIMENSION>(pixels.height);
  cinfo.input_components = samplesPerPixel(pixels.layout);
  cinfo.in_color_space = jpegColourSpace(pixels.layout);
  // The defaults depend on the input colour space set above and overwrite the coding settings, so
  // quality, progression and arithmetic coding have to come after.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, encoding.quality, TRUE);
  if (encoding.progressive) jpeg_simple_progression(&cinfo);
  if (encoding.arithmetic) cinfo.arith_code = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  if (!encoding.exif.empty()) {
    // The explicit length of 6 keeps the two zero bytes, which would otherwise end the text. The
    // marker belongs between the start of compression and the first row.
    const std::string app1 = std::string("Exif\0\0", 6) + encoding.exif;
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.data()),
                      static_cast<unsigned>(app1.size()));
  }
  // jpeg_write_scanlines advances next_scanline itself, which ends the loop.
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
  // A libpng error in a later call jumps back to here. The strings and vectors are built above, so
  // the jump passes over no destructor.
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
  // png_write_png writes the whole file from these pointers, interlace passes included, so rows
  // and samples must stay alive until it returns.
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

std::string makeJpeg(const JpegOptions& o) {
  // cmyk wins when grayscale is set as well.
  const PixelLayout layout = o.cmyk        ? PixelLayout::Cmyk
                             : o.grayscale ? PixelLayout::Gray
                                           : PixelLayout::Rgb;
  const std::vector<std::uint8_t> samples =
      photoSamples(o.width, o.height, layout, o.seed, o.noise, o.scene);
  const JpegEncoding encoding{o.quality, o.progressive, o.arithmetic, o.exif};
  // The trailer follows the finished JPEG, outside the picture's own data.
  return jpegFromPixels({samples, o.width, o.height, layout}, encoding) + o.trailer;
}

std::string makePng(int width, int height, int seed, int noise, Scene scene) {
  const std::vector<std::uint8_t> samples =
      photoSamples(width, height, PixelLayout::Rgb, seed, noise, scene);
  return pngFromPixels({samples, width, height, PixelLayout::Rgb});
}

std::string gradientJpeg(bool arithmetic) {
  constexpr int kWidth = 128, kHeight = 96;
  std::vector<std::uint8_t> gradient(kWidth * kHeight * 3);
  for (std::size_t i = 0; i < gradient.size(); ++i) {
    // i / 3 is the pixel's number and its remainder the column, so the samples of a pixel are
    // equal. Row 1, column 5 is pixel 133, which gives 5: a gray ramp from 0 to 127, the same in
    // each row.
    gradient[i] = static_cast<std::uint8_t>(i / 3 % kWidth);
  }
  return jpegFromPixels({gradient, kWidth, kHeight, PixelLayout::Rgb},
                        {.quality = 100, .arithmetic = arithmetic});
}

}  // namespace tavrin::test
