// Painting checked by pixels of the test host's frame: fills, icons, shadows, glass,
// bitmaps, HiDPI, PNG output.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "toolkit/test_host.h"
#include "toolkit/ui.h"

namespace tavrin::ui {
namespace {

constexpr Color kBg = Hex("#F3F3F3"), kAccent = Hex("#0067C0");

void ExpectNear(Color got, Color want, int tolerance = 2) {
  EXPECT_NEAR(got.r, want.r, tolerance);
  EXPECT_NEAR(got.g, want.g, tolerance);
  EXPECT_NEAR(got.b, want.b, tolerance);
  EXPECT_NEAR(got.a, want.a, tolerance);
}

SvgIcon Square() {
  auto icon = SvgIcon::Parse(
      R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24"><rect x="4" y="4" width="16" height="16" fill="currentColor"/></svg>)");
  EXPECT_TRUE(icon.ok());
  return icon.ok() ? *icon : SvgIcon{};
}

TEST(Paint, FillsRoundsAndTintsIcons) {
  SvgIcon square = Square();
  TestHost host(200, 100, [&](Ui& ui) {
    ui.Root().style().fill = kBg;
    Row(ui, {.padding = 10, .gap = 10}, [&] {
      Box(ui, {.width = 40, .height = 40, .fill = kAccent, .radius = 999});
      Icon(ui, square, {.width = 24, .height = 24, .color = Hex("#D13438")});
    });
  });
  host.Frame();
  ExpectNear(host.PixelAt(30, 30), kAccent);         // pill centre
  ExpectNear(host.PixelAt(11, 11), kBg);             // rounded corner left the background
  ExpectNear(host.PixelAt(72, 22), Hex("#D13438"));  // icon takes the text colour
  ExpectNear(host.PixelAt(61, 11), kBg);             // outside the icon's drawing
}

TEST(Paint, OpacityAndOuterShadowBlend) {
  TestHost host(200, 100, [&](Ui& ui) {
    ui.Root().style().fill = Hex("#FFFFFF");
    Row(ui, {.padding = 30, .gap = 40}, [&] {
      Box(ui, {.width = 40, .height = 40, .fill = Hex("#000000"), .opacity = 0.5f});
      Box(ui, {.width = 40,
               .height = 40,
               .fill = Hex("#FFFFFF"),
               .shadows = {{0, 8, 12, 0, Hex("#00000080")}}});
    });
  });
  host.Frame();
  ExpectNear(host.PixelAt(50, 50), Hex("#808080"));
  Color below = host.PixelAt(130, 74);  // just under the second box: in its shadow
  EXPECT_LT(below.r, 230);
  ExpectNear(host.PixelAt(130, 50), Hex("#FFFFFF"));  // the box itself stays white
}

TEST(Paint, GlassBlursWhatIsBehindAndTintsIt) {
  TestHost host(200, 100, [&](Ui& ui) {
    ui.Root().style().fill = Hex("#FFFFFF");
    Box(ui, {.width = Fill, .height = Fill}, [&] {
      Box(ui, {.width = 100, .height = 100, .fill = Hex("#000000")});  // left half black
      Box(ui, {.width = 80,
               .height = 40,
               .radius = 8,
               .glass = Glass{Hex("#FFFFFF00"), 16},
               .absolute = true,
               .top = 30,
               .left = 60});
    });
  });
  host.Frame();
  Color nearEdge = host.PixelAt(98, 50);  // black before, softened by the blur
  EXPECT_GT(nearEdge.r, 40);
  EXPECT_LT(nearEdge.r, 215);
  ExpectNear(host.PixelAt(50, 10), Hex("#000000"));  // outside the glass untouched
}

TEST(Paint, RendersAFrameToPng) {
  TestHost host(120, 60, [&](Ui& ui) {
    Column(ui,
           {.width = Fill,
            .height = Fill,
            .padding = 8,
            .fill = kBg,
            .border = {1.5f, kAccent, true},
            .radius = 12},
           [&] {
             Text(ui, "Tavrin 压缩", {.fontSize = 14, .weight = 600});
             Spinner(ui, {.width = 13, .height = 13, .color = kAccent});
           });
  });
  host.Frame();
  auto path = std::filesystem::temp_directory_path() / "toolkit-paint-test.png";
  ASSERT_TRUE(host.SavePng(path.string()).ok());
  EXPECT_GT(std::filesystem::file_size(path), 200u);
  std::filesystem::remove(path);
}

TEST(Paint, InsetBevelAndBitmapFits) {
  // A 2 x 1 bitmap: red on the left, blue on the right.
  const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 255};
  Bitmap twoPixels = Bitmap::FromRgba(2, 1, rgba, 8);
  TestHost host(200, 100, [&](Ui& ui) {
    ui.Root().style().fill = Hex("#FFFFFF");
    Row(ui, {.padding = 10, .gap = 10}, [&] {
      Box(ui, {.width = 40,
               .height = 20,
               .fill = Hex("#FFFFFF"),
               .shadows = {{0, -1, 0, 0, Hex("#000000"), true}}});
      Image(ui, twoPixels, ImageFit::Cover, {.width = 40, .height = 40});
      Image(ui, twoPixels, ImageFit::Contain, {.width = 40, .height = 40});
    });
  });
  host.Frame();
  ExpectNear(host.PixelAt(30, 29.5f), Hex("#000000"));  // bevel line along the bottom edge
  ExpectNear(host.PixelAt(30, 20), Hex("#FFFFFF"));
  ExpectNear(host.PixelAt(61, 30), Hex("#FF0000"), 40);  // cover: fills the whole height
  ExpectNear(host.PixelAt(99, 30), Hex("#0000FF"), 40);
  ExpectNear(host.PixelAt(120, 12), Hex("#FFFFFF"));  // contain: letterboxed above
  ExpectNear(host.PixelAt(120, 19), Hex("#FFFFFF"));
  ExpectNear(host.PixelAt(111, 30), Hex("#FF0000"), 40);
}

TEST(Paint, HiDpiScalePaintsLogicalSizesSharper) {
  TestHost host(
      100, 50,
      [&](Ui& ui) {
        ui.Root().style().fill = Hex("#FFFFFF");
        Box(ui, {.width = 10.5f, .height = 10, .fill = kAccent});
      },
      2);
  host.Frame();
  ExpectNear(host.PixelAt(10.25f, 5), kAccent);  // the half pixel is a whole device pixel
  ExpectNear(host.PixelAt(10.75f, 5), Hex("#FFFFFF"));
  EXPECT_FLOAT_EQ(host.RectOf("").w, 0);
}

}  // namespace
}  // namespace tavrin::ui
