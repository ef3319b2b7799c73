/*
 * Saves the host's last frame as a PNG, loads it and the stored picture through cairo, and counts
 * the pixels that are clearly different. The fresh frame takes the same way through a PNG file as
 * the stored one, so both are compared in the form cairo loads them. In update mode nothing is
 * compared: the frame is written over the stored picture and the check succeeds.
 */
#include "golden_image.h"

#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "support/files.h"

namespace tavrin::app::test {
namespace {

// A pixel differs when one of its channels is further off than this; a picture matches while
// few pixels differ.
constexpr int kChannelTolerance = 48;
// For a picture of 820 x 588, or 482160 pixels, this lets 1928 differ; one more fails.
constexpr double kMaxDifferentShare = 0.004;

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

Surface loadPng(const std::string& path) {
  return Surface(cairo_image_surface_create_from_png(path.c_str()), cairo_surface_destroy);
}

// Compares the four bytes of a pixel one by one, so large drifts in two channels cannot cancel
// out. Channel values 16 and 64 are 48 apart and still close; 16 and 65 are not.
bool pixelsClose(std::uint32_t a, std::uint32_t b) {
  for (int shift = 0; shift < 32; shift += 8) {
    const int ca = static_cast<int>((a >> shift) & 0xFF),
              cb = static_cast<int>((b >> shift) & 0xFF);
    if (std::abs(ca - cb) > kChannelTolerance) return false;
  }
  return true;
}

// Share of pixels that differ, or a negative number when the sizes differ.
double differentShare(cairo_surface_t* a, cairo_surface_t* b) {
  const int w = cairo_image_surface_get_width(a), h = cairo_image_surface_get_height(a);
  if (w != cairo_image_surface_get_width(b) || h != cairo_image_surface_get_height(b)) return -1;
  // Cairo asks for a flush before a surface's pixels are read directly.
  cairo_surface_flush(a);
  cairo_surface_flush(b);
  long different = 0;
  for (int y = 0; y < h; ++y) {
    // The stride counts bytes and may exceed the width times four, so the row offset is added to
    // the byte pointer before the cast.
    const auto* ra = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(a) +
                                                            y * cairo_image_surface_get_stride(a));
    const auto* rb = reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(b) +
                                                            y * cairo_image_surface_get_stride(b));
    for (int x = 0; x < w; ++x) different += pixelsClose(ra[x], rb[x]) ? 0 : 1;
  }
  return static_cast<double>(different) / (static_cast<double>(w) * h);
}

}  // namespace

::testing::AssertionResult MatchesGolden(const ui::TestHost& host, const std::string& name) {
  const std::string golden = std::string(TAVRIN_APP_TESTS_DIR) + "/ui/golden/" + name + ".png";
  const char* update = std::getenv("TAVRIN_UPDATE_GOLDEN");
  if (update && std::string(update) == "1") {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    if (Status saved = host.SavePng(golden); !saved)
      return ::testing::AssertionFailure() << saved.error().message;
    return ::testing::AssertionSuccess() << "rewrote " << golden;
  }
  tavrin::test::TempDir dir;
  const std::string actual = dir / (name + ".png");
  if (Status saved = host.SavePng(actual); !saved)
    return ::testing::AssertionFailure() << saved.error().message;
  Surface want = loadPng(golden), got = loadPng(actual);
  if (cairo_surface_status(want.get()) != CAIRO_STATUS_SUCCESS)
    return ::testing::AssertionFailure() << "no golden picture " << golden;
  const double share = differentShare(want.get(), got.get());
  if (share >= 0 && share <= kMaxDifferentShare) return ::testing::AssertionSuccess();
  // The temporary folder belongs to this call, so a failing picture is copied out under a fixed
  // name, replacing the one from an earlier failure.
  const std::string kept = std::filesystem::temp_directory_path() / (name + "-actual.png");
  std::filesystem::copy_file(actual, kept, std::filesystem::copy_options::overwrite_existing);
  if (share < 0) return ::testing::AssertionFailure() << name << ": size differs; see " << kept;
  return ::testing::AssertionFailure()
         << name << ": " << share * 100 << "% of the pixels differ; see " << kept;
}

}  // namespace tavrin::app::test
