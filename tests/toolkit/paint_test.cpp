// Painting checked by pixels of the test host's frame: fills, icons, shadows, glass,
// bitmaps, HiDPI, PNG output.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/toolkit/test_host.h"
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

// An icon whose drawing is a one-pixel bar: wherever the icon lands, the bar covers whole
// device pixels, never half of two rows.
TEST(Paint, IconStrokesLandOnWholeDevicePixels) {
  for (double scale : {1.0, 2.0})
    for (int size : {12, 13, 16})
      for (float offset : {0.0f, 0.3f, 0.5f, 0.75f}) {
        std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " +
                          std::to_string(size) + " " + std::to_string(size) +
                          "\"><rect x=\"0\" y=\"" + std::to_string(size / 2) + "\" width=\"" +
                          std::to_string(size) + "\" height=\"1\"/></svg>";
        auto bar = SvgIcon::Parse(svg);
        ASSERT_TRUE(bar.ok());
        TestHost host(
            60, 60,
            [&](Ui& ui) {
              ui.Root().style().fill = Hex("#FFFFFF");
              Icon(ui, *bar,
                   {.width = size,
                    .height = size,
                    .color = Hex("#000000"),
                    .absolute = true,
                    .top = 10 + offset,
                    .left = 10 + offset});
            },
            scale);
        host.Frame();
        int full = 0;
        float x = 10 + size / 2.0f, step = static_cast<float>(1 / scale);
        for (float y = 8; y < 12 + size; y += step) {
          int v = host.PixelAt(x, y).r;
          EXPECT_TRUE(v < 8 || v > 247) << "scale " << scale << " size " << size << " offset "
                                        << offset << " y " << y << ": " << v;
          full += v < 8;
        }
        EXPECT_EQ(full, static_cast<int>(scale)) << size << " " << offset;
      }
}

// Glass in a fading element blurs what the element painted beneath it, not the window.
TEST(Paint, GlassInsideAnOpacityGroupBlursTheGroup) {
  struct Case {
    float opacity;
    Color want;
  } cases[] = {{1, Hex("#FF0000")}, {0.5f, Hex("#FF8080")}};
  for (const Case& c : cases) {
    TestHost host(120, 80, [&](Ui& ui) {
      ui.Root().style().fill = Hex("#FFFFFF");
      Box(ui, {.width = Fill, .height = Fill, .fill = Hex("#FF0000"), .opacity = c.opacity}, [&] {
        Box(ui, {.width = 60,
                 .height = 30,
                 .glass = Glass{Hex("#FFFFFF00"), 8},
                 .absolute = true,
                 .top = 25,
                 .left = 30});
      });
    });
    host.Frame();
    ExpectNear(host.PixelAt(60, 40), c.want, 3);
  }
}

// A frame that changes a little of a window repaints only that part (and glass whose backdrop
// changed, whole), and the result is the frame a full repaint gives: a spinner on glass or
// under it, text on glass, a fill under glass, a shadowed box, a fading or moving subtree,
// changes in two places at once, and a list whose content grew below the view (its scrollbar).
TEST(Paint, PartialFramesMatchFullRepaints) {
  enum Change {
    SpinnerOnly,
    TextOnGlass,
    FillUnderGlass,
    ShadowedBox,
    Fade,
    Move,
    TwoPlaces,
    ListGrows
  };
  const struct {
    Change change;
    bool glassAbove;  // a second glass over the spinner
  } cases[] = {
      {SpinnerOnly, false}, {SpinnerOnly, true}, {TextOnGlass, true}, {FillUnderGlass, false},
      {ShadowedBox, false}, {Fade, false},       {Move, true},        {TwoPlaces, false},
      {ListGrows, false}};
  for (const auto& c : cases) {
    int step = 0;
    auto when = [&](Change change, auto before, auto after) {
      const bool changes = c.change == change ||
                           (c.change == TwoPlaces && (change == ShadowedBox || change == Move));
      return changes && step > 0 ? after : before;
    };
    auto view = [&](Ui& ui) {
      ui.Root().style().fill = Hex("#F3F3F3");
      Box(ui, {.width = 90,
               .height = 24,
               .fill = when(FillUnderGlass, Hex("#FFB900"), Hex("#0067C0")),
               .absolute = true,
               .top = 44,
               .left = 60});
      Column(ui, {.padding = 10, .gap = 8}, [&] {
        Text(ui, "Static text 静止", {.fontSize = 14});
        Row(ui,
            {.height = 36,
             .padding = {0, 14},
             .gap = 10,
             .align = Center,
             .radius = 18,
             .glass = Glass{Hex("#FFFFFFA0")}},
            [&] {
              Spinner(ui, {.width = 13, .height = 13, .color = kAccent});
              Text(ui, when(TextOnGlass, "3 / 10", "4 / 10"), {.fontSize = 12});
            });
        Box(ui, {.width = 120,
                 .height = 30,
                 .fill = when(ShadowedBox, Hex("#10B981"), Hex("#D13438")),
                 .shadows = {Shadow{0, 4, 12, 0, Hex("#00000060")}}});
        Box(ui, {.width = 80, .height = 20, .opacity = when(Fade, 1.0f, 0.4f)}, [&] {
          Box(ui, {.width = 140, .height = 20, .fill = kAccent});  // wider than its parent
        });
        Box(ui, {.width = 40, .height = 16, .fill = kAccent, .dx = when(Move, 0.0f, 30.0f)});
      });
      // A child that lies outside its parent, far from everything else.
      Box(ui, {.width = 20, .height = 20, .absolute = true, .top = 200, .left = 10}, [&] {
        Box(ui, {.width = 30,
                 .height = 20,
                 .fill = when(TwoPlaces, kAccent, Hex("#D13438")),
                 .absolute = true,
                 .top = 0,
                 .left = 300});
      });
      Scroll(ui,
             {.key = "list",
              .width = 100,
              .height = 60,
              .fill = Hex("#FFFFFF"),
              .absolute = true,
              .top = 120,
              .left = 250},
             [&] {
               Box(ui, {.width = Fill, .height = 70, .fill = Hex("#0067C0")});
               Box(ui, {.height = when(ListGrows, 100.0f, 300.0f), .shrink = false});
             });
      if (c.glassAbove)
        Box(ui, {.width = 60,
                 .height = 30,
                 .glass = Glass{Hex("#FFFFFF40"), 12},
                 .absolute = true,
                 .top = 30,
                 .left = 16});
    };
    const std::string name =
        "change " + std::to_string(c.change) + (c.glassAbove ? " with glass above" : "");
    TestHost partial(400, 240, view), full(400, 240, view);
    EXPECT_TRUE(partial.Frame().repaintedAll);
    step = 1;
    partial.Advance(250);
    const FrameResult r = partial.Frame();
    EXPECT_FALSE(r.repaintedAll) << name;
    // (the damage reported is the bounds of what was repainted: wide for two places apart)
    if (c.change != TwoPlaces) {
      EXPECT_LT(r.damage.w * r.damage.h, 400 * 240 / 2) << name;
    }
    full.Advance(250);
    full.Frame();
    int differing = 0;
    for (float y = 0; y < 240; ++y)
      for (float x = 0; x < 400; ++x) {
        Color a = partial.PixelAt(x, y), b = full.PixelAt(x, y);
        differing += std::abs(a.r - b.r) > 2 || std::abs(a.g - b.g) > 2 || std::abs(a.b - b.b) > 2;
      }
    EXPECT_EQ(differing, 0) << name;

    partial.Move(20, 120);  // input: everything again
    EXPECT_TRUE(partial.Frame().repaintedAll) << name;
  }
}

// Rows added below the view, as an add does many times a second, move nothing in view.
TEST(Paint, AListGrowingBelowItsViewRepaintsItsScrollbarOnly) {
  float below = 100;
  TestHost host(300, 200, [&](Ui& ui) {
    Scroll(ui, {.key = "list", .width = 100, .height = 60, .fill = Hex("#FFFFFF")}, [&] {
      Box(ui, {.width = Fill, .height = 70, .fill = Hex("#0067C0")});
      Box(ui, {.height = below, .shrink = false});
    });
  });
  host.Frame();
  below = 300;
  const FrameResult r = host.Frame();
  EXPECT_FALSE(r.repaintedAll);
  EXPECT_GE(r.damage.x, 100 - 8 - 2);
  EXPECT_LE(r.damage.x + r.damage.w, 100 + 2);
}

}  // namespace
}  // namespace tavrin::ui
