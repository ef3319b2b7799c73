/*
 * Draws pictures from a formula and encodes them in memory, so that tests need no image files.
 * JPEG and PNG take their samples from one shared function of position, channel, seed and noise.
 * The JPEG is compressed row by row through libjpeg, with optional metadata and trailing bytes,
 * and the PNG in one go through libpng's simplified interface. Both come back as strings that own
 * their bytes.
 */
#include "test_images.h"

#include <jpeglib.h>
#include <png.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace tavrin::test {

namespace {

// Adds a wave, a ramp and optional grain to a middle gray of 128, then keeps the low 8 bits, so
// values past 255 wrap to dark instead of staying white. The first sample with seed 1 and no noise
// is 128 + 0 + 17 * 1.3 = 150.1, stored as 150.
unsigned char sample(int x, int y, int channel, int seed, int noise) {
  const double wave = std::sin(x / (4.0 + channel + seed % 5) + y / 6.0) * 60.0;
  const double ramp = (x * 2.0 + y * (channel + 1) + seed * 17) * 1.3;
  int grain = 0;
  if (noise > 0) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x * 73856093 ^ y * 19349663 ^ channel * 83492791 ^ seed);
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    // Centres the grain on zero: noise 60 takes the remainder by 121, 0 to 120, and shifts it to
    // -60 to 60.
    grain = static_cast<int>(h % static_cast<std::uint32_t>(2 * noise + 1)) - noise;
  }
  return static_cast<unsigned char>(static_cast<int>(128 + wave + ramp + grain) & 0xFF);
}

}  // namespace

std::string makeJpeg(const JpegOptions& o) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr err;
  // Must be set before the compressor is created, since libjpeg reports errors through it from
  // then on.
  cinfo.err = jpeg_std_error(&err);
  jpeg_create_compress(&cinfo);
  // Starting from null and zero makes jpeg_mem_dest allocate the buffer itself with malloc; it is
  // the caller's to free.
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &buffer, &size);
  // CMYK wins when grayscale is set too, here and in the colour space below.
  const int components = o.cmyk ? 4 : o.grayscale ? 1 : 3;
  cinfo.image_width = static_cast<JDIMENSION>(o.width);
  cinfo.image_height = static_cast<JDIMENSION>(o.height);
  cinfo.input_components = components;
  cinfo.in_color_space = o.cmyk ? JCS_CMYK : o.grayscale ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space, so that is set first; quality, progression and
  // arithmetic coding come after, or this call would reset them.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, o.quality, TRUE);
  if (o.progressive) jpeg_simple_progression(&cinfo);
  if (o.arithmetic) cinfo.arith_code = TRUE;
  jpeg_start_compress(&cinfo, TRUE);
  // Markers go between the start of compression and the first row. The explicit length of 6 keeps
  // the two NUL bytes of the identifier.
  if (!o.exif.empty()) {
    const std::string app1 = std::string("Exif\0\0", 6) + o.exif;
    jpeg_write_marker(&cinfo, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(app1.data()),
                      static_cast<unsigned>(app1.size()));
  }
  std::vector<unsigned char> row(static_cast<std::size_t>(o.width * components));
  // jpeg_write_scanlines advances next_scanline, which is what ends this loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < o.width; ++x) {
      for (int c = 0; c < components; ++c)
        row[x * components + c] = sample(x, y, c, o.seed, o.noise);
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  // The buffer and size are final only once compression has finished, and the copy is taken before
  // the buffer is freed.
  std::string out(reinterpret_cast<char*>(buffer), size);
  jpeg_destroy_compress(&cinfo);
  std::free(buffer);
  return out + o.trailer;
}

std::string makePng(int width, int height, int seed, int noise) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  image.width = static_cast<png_uint_32>(width);
  image.height = static_cast<png_uint_32>(height);
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> pixels(static_cast<std::size_t>(width * height * 3));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      for (int c = 0; c < 3; ++c) pixels[(y * width + x) * 3 + c] = sample(x, y, c, seed, noise);
    }
  }
  png_alloc_size_t size = 0;
  // With no buffer this call only works out the size needed. The second call writes into a string
  // of that size, which is then cut to the bytes in fact written.
  png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
  std::string out(size, '\0');
  png_image_write_to_memory(&image, out.data(), &size, 0, pixels.data(), 0, nullptr);
  out.resize(size);
  return out;
}

}  // namespace tavrin::test
