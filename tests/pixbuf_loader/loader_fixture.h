#pragma once
// Pictures made by the tests' own tools and loaded back through GdkPixbuf, and what they are
// compared by.

#include <gdk-pixbuf/gdk-pixbuf.h>

#include <memory>
#include <string>
#include <vector>

#include "support/files.h"

namespace tavrin::test {

struct PixbufUnref {
  void operator()(GdkPixbuf* p) const { g_object_unref(p); }
};
using Pixbuf = std::unique_ptr<GdkPixbuf, PixbufUnref>;

// A pixbuf, or the message of the GError that came instead.
struct Loaded {
  Pixbuf pixbuf;
  std::string error = {};
  int code = -1;
};

// gdk_pixbuf_new_from_file.
Loaded loadFile(const std::string& path);
// A GdkPixbufLoader fed `chunk` bytes at a time (all at once for 0), asked for width x height
// when both are above 0.
Loaded loadChunks(const std::string& bytes, std::size_t chunk, int width = 0, int height = 0);

// Rows without padding, and the channels of each pixel.
struct Pixels {
  int width = 0, height = 0, channels = 0;
  std::vector<std::uint8_t> samples = {};
  bool operator==(const Pixels&) const = default;
};
Pixels pixelsOf(GdkPixbuf* pixbuf);
// The largest difference of one sample; -1 when the sizes or channels differ.
int largestDifference(const Pixels& a, const Pixels& b);

// cjxl on the file with its extension; fails the test when cjxl does.
std::string cjxl(const TempDir& dir, const std::string& name, const std::string& source,
                 const std::vector<std::string>& options);
// djpeg's full decode of a JPEG, at scale "1/N" when given.
Pixels djpeg(const TempDir& dir, const std::string& jpeg, const std::string& scale = "1/1");

// Exif with one IFD0 entry: the orientation.
std::string exifWithOrientation(int orientation);
// A JPEG with an ICC profile put in APP2 segments right after its start.
std::string jpegWithIcc(const std::string& jpeg, const std::string& icc);
// A valid ICC profile: the one libjxl writes for a picture with a plain gamma.
std::string gammaIccProfile(const TempDir& dir);

}  // namespace tavrin::test
