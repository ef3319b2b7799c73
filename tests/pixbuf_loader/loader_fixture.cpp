/*
 * Makes JPEG XL files and reference pictures with external tools, loads pictures through GdkPixbuf
 * and turns them into plain values that tests can compare. Both loading functions return a Loaded,
 * holding either an owned pixbuf or a copied error, and pixelsOf then strips what depends on
 * memory layout. The remaining helpers build JPEG metadata byte by byte. Files go into the
 * caller's TempDir under fixed or given names, so a later call with the same name overwrites the
 * earlier file.
 */
#include "loader_fixture.h"

#include <gtest/gtest.h>
#include <jxl/decode.h>
#include <jxl/decode_cxx.h>

#include <algorithm>
#include <cstdlib>

#include "support/programs.h"
#include "support/raw_png.h"

namespace tavrin::test {
namespace {

// Takes ownership of a non-null error: message and code are copied before it is freed.
Loaded fromError(GError* error) {
  Loaded loaded{nullptr, error->message, error->code};
  g_error_free(error);
  return loaded;
}

// High byte first, so 300 becomes 0x01 0x2C. Values above 65535 lose their upper bits.
void bigEndian16(std::string& out, std::size_t value) {
  out += static_cast<char>(value >> 8);
  out += static_cast<char>(value & 0xFF);
}

}  // namespace

Loaded loadFile(const std::string& path) {
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(path.c_str(), &error);
  if (pixbuf == nullptr) return fromError(error);
  return {Pixbuf(pixbuf)};
}

Loaded loadChunks(const std::string& bytes, std::size_t chunk, int width, int height) {
  GdkPixbufLoader* loader = gdk_pixbuf_loader_new();
  if (width > 0 && height > 0) gdk_pixbuf_loader_set_size(loader, width, height);
  GError* error = nullptr;
  // For chunk 0 the step is the whole length and the loop runs once. Empty input is never written
  // and goes straight to the close.
  const std::size_t step = chunk == 0 ? std::max<std::size_t>(bytes.size(), 1) : chunk;
  bool ok = true;
  for (std::size_t at = 0; ok && at < bytes.size(); at += step) {
    const std::size_t n = std::min(step, bytes.size() - at);
    ok = gdk_pixbuf_loader_write(loader, reinterpret_cast<const guchar*>(bytes.data() + at), n,
                                 &error);
  }
  if (ok) {
    ok = gdk_pixbuf_loader_close(loader, &error);
  } else {
    // The loader is closed after a failed write too, but with no error pointer: error already
    // holds the write's GError, and a set GError must not be set again.
    gdk_pixbuf_loader_close(loader, nullptr);
  }
  Loaded loaded;
  if (!ok) {
    loaded = fromError(error);
  } else if (GdkPixbuf* pixbuf = gdk_pixbuf_loader_get_pixbuf(loader)) {
    // The loader owns its pixbuf, so a reference of our own is needed to keep it past the unref of
    // the loader below.
    loaded.pixbuf.reset(GDK_PIXBUF(g_object_ref(pixbuf)));
  }
  g_object_unref(loader);
  return loaded;
}

Pixels pixelsOf(GdkPixbuf* pixbuf) {
  Pixels p{gdk_pixbuf_get_width(pixbuf), gdk_pixbuf_get_height(pixbuf),
           gdk_pixbuf_get_n_channels(pixbuf)};
  const guchar* data = gdk_pixbuf_read_pixels(pixbuf);
  const int stride = gdk_pixbuf_get_rowstride(pixbuf);
  for (int y = 0; y < p.height; ++y) {
    // The stride may exceed the bytes in use: a row of 3 RGB pixels fills 9 bytes but may take 12,
    // and the other 3 must not enter the comparison.
    const guchar* row = data + static_cast<std::size_t>(y) * stride;
    p.samples.insert(p.samples.end(), row, row + p.width * p.channels);
  }
  return p;
}

int largestDifference(const Pixels& a, const Pixels& b) {
  if (a.width != b.width || a.height != b.height || a.channels != b.channels) return -1;
  int largest = 0;
  for (std::size_t i = 0; i < a.samples.size(); ++i) {
    largest = std::max(largest, std::abs(int{a.samples[i]} - int{b.samples[i]}));
  }
  return largest;
}

std::string cjxl(const TempDir& dir, const std::string& name, const std::string& source,
                 const std::vector<std::string>& options) {
  const std::string in = writeFile(dir / name, source), out = dir / (name + ".jxl");
  std::vector<std::string> args = {"cjxl", in, out, "--quiet"};
  args.insert(args.end(), options.begin(), options.end());
  // A failure is recorded without ending the test, since ASSERT macros cannot be used in a
  // function that returns a value.
  EXPECT_TRUE(runProgram(args)) << "cjxl " << name;
  return readFile(out);
}

Pixels djpeg(const TempDir& dir, const std::string& jpeg, const std::string& scale) {
  const std::string in = writeFile(dir / "reference.jpg", jpeg), out = dir / "reference.ppm";
  EXPECT_TRUE(runProgram({"djpeg", "-scale", scale, "-outfile", out, in}));
  Loaded loaded = loadFile(out);
  EXPECT_TRUE(loaded.pixbuf) << loaded.error;
  return loaded.pixbuf ? pixelsOf(loaded.pixbuf.get()) : Pixels{};
}

std::string exifWithOrientation(int orientation) {
  // Big-endian TIFF header, IFD0 at 8 with one SHORT entry, no next IFD.
  std::string exif("MM\0*\0\0\0\x08\0\x01\x01\x12\0\x03\0\0\0\x01", 18);
  bigEndian16(exif, static_cast<std::size_t>(orientation));
  // Two bytes fill the SHORT up to the entry's four-byte value field, and four are the zero offset
  // of the next IFD.
  exif += std::string(6, '\0');
  return exif;
}

std::string jpegWithIcc(const std::string& jpeg, const std::string& icc) {
  // One segment holds the whole profile: "ICC_PROFILE\0", its number and the count.
  std::string segment = "\xFF\xE2";
  // The length counts its own 2 bytes and the 14 of the header but not the marker: a 500-byte
  // profile gives 516. It must fit 16 bits, so the profile may have at most 65519 bytes.
  bigEndian16(segment, 2 + 14 + icc.size());
  segment += std::string("ICC_PROFILE\0\x01\x01", 14) + icc;
  return jpeg.substr(0, 2) + segment + jpeg.substr(2);
}

std::string gammaIccProfile(const TempDir& dir) {
  // The gAMA chunk holds the gamma times 100000: 0xAFC8 is 45000, which is 0.45.
  const std::string png = rawPng({.before = {{"gAMA", std::string("\0\0\xAF\xC8", 4)}}});
  const std::string jxl = cjxl(dir, "gamma.png", png, {"-d", "0"});
  JxlDecoderPtr dec = JxlDecoderMake(nullptr);
  JxlDecoderSubscribeEvents(dec.get(), JXL_DEC_COLOR_ENCODING);
  JxlDecoderSetInput(dec.get(), reinterpret_cast<const std::uint8_t*>(jxl.data()), jxl.size());
  JxlDecoderCloseInput(dec.get());
  std::size_t size = 0;
  // The colour encoding is the one event subscribed to, so the first call must stop there. The
  // size has to be asked for first because the profile is then written into a buffer of that
  // length.
  if (JxlDecoderProcessInput(dec.get()) != JXL_DEC_COLOR_ENCODING ||
      JxlDecoderGetICCProfileSize(dec.get(), nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL, &size) !=
          JXL_DEC_SUCCESS) {
    ADD_FAILURE() << "no ICC profile from libjxl";
    return {};
  }
  std::string icc(size, '\0');
  JxlDecoderGetColorAsICCProfile(dec.get(), nullptr, JXL_COLOR_PROFILE_TARGET_ORIGINAL,
                                 reinterpret_cast<std::uint8_t*>(icc.data()), size);
  return icc;
}

}  // namespace tavrin::test
