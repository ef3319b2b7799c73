// Palette: values of both themes and the variants that follow vibrancy and focus.
#include <gtest/gtest.h>

#include <array>

#include "app/ui/theme.h"
#include "support/toolkit/test_host.h"
#include "toolkit/ui.h"

namespace tavrin::app {
namespace {

using ui::Color;
using ui::Hex;

// Checks the colours that PaletteFor derives from three flags: dark, vibrant and active. Single
// fields are compared with fixed values through member pointers, then the relations between fields
// and between themes are checked. The last test goes through palette(ui) instead, which takes the
// flags from the host's environment while a frame is drawn.
TEST(Palette, VariantsFollowThemeVibrancyAndFocus) {
  struct {
    bool dark, vibrant, active;
    Color SurfacePalette::*field;
    Color want;
  } cases[] = {
      {false, false, true, &SurfacePalette::WindowTint, Hex("#F3F3F3")},
      {false, false, true, &SurfacePalette::MenuTint, Hex("#FFFFFFF5")},
      {true, true, false, &SurfacePalette::WindowTint, Hex("#202020")},
      {true, true, false, &SurfacePalette::MenuTint, Hex("#242428C2")},
      {true, true, true, &SurfacePalette::CardBg, Hex("#FFFFFF10")},
      {true, false, true, &SurfacePalette::CardBg, Hex("#2D2D30")},
      {false, true, true, &SurfacePalette::SubViewBg, Hex("#F6F6F7E0")},
      {false, true, false, &SurfacePalette::TableHeaderBg, Hex("#FAFAFA")},
      {true, true, true, &SurfacePalette::TableHeaderBg, Hex("#FFFFFF0B")},
      {false, true, true, &SurfacePalette::MenuTint, Hex("#FCFCFED1")},
      {false, false, true, &SurfacePalette::DialogTopRim, Hex("#00000000")},
      {true, false, true, &SurfacePalette::DialogTopRim, Hex("#FFFFFF0D")},
      {false, false, true, &SurfacePalette::SegmentTextIdle, Hex("#5F5F5F")},
      {false, false, true, &SurfacePalette::TextMuted, Hex("#5E5E5E")},
      {false, false, true, &SurfacePalette::RowPressed, Hex("#00000006")},
      {false, false, true, &SurfacePalette::RowSelectedPressed, Hex("#0067C017")},
      {false, false, true, &SurfacePalette::RestoreBadgeFg, Hex("#0078D4")},
      {false, false, true, &SurfacePalette::Accent, Hex("#0067C0")},
      {true, false, true, &SurfacePalette::ClosePressedBg, Hex("#C50F1F")},
      {true, false, false, &SurfacePalette::MenuShadow, Hex("#0000006B")},
  };
  for (const auto& c : cases) {
    SurfacePalette p = PaletteFor(c.dark, c.vibrant, c.active);
    EXPECT_EQ(p.*c.field, c.want) << c.dark << c.vibrant << c.active << " " << int(c.want.a);
    // The palette carries its three inputs back; the last test reads them to see which variant a
    // frame was given.
    EXPECT_EQ(p.Dark, c.dark);
    EXPECT_EQ(p.Vibrant, c.vibrant);
    EXPECT_EQ(p.WindowActive, c.active);
  }
}

// A selected row is told from a pointed one at a glance: it takes the accent's hue, at least
// twice the weight of a hover, in both themes and in every state of the pointer.
TEST(Palette, SelectedRowsAreAccentTintedNotHoverGrey) {
  for (bool dark : {false, true}) {
    const SurfacePalette p = PaletteFor(dark, false, true);
    for (auto field : {&SurfacePalette::RowSelected, &SurfacePalette::RowSelectedHover,
                       &SurfacePalette::RowSelectedPressed}) {
      const Color c = p.*field;
      // The alpha is left out of this comparison because it is what sets the states apart: the
      // light pressed row is #0067C017, the accent #0067C0 at alpha 0x17.
      EXPECT_EQ((std::array{c.r, c.g, c.b}), (std::array{p.Accent.r, p.Accent.g, p.Accent.b}))
          << dark;
      EXPECT_NE(c, p.RowHover) << dark;
    }
    // Alpha stands for weight here: a hover of alpha 6 would ask for at least 12 from the selected
    // row.
    EXPECT_GE(p.RowSelected.a, 2 * p.RowHover.a) << dark;
  }
}

TEST(Palette, ThemeNeutralColoursMatchInLightAndDark) {
  // The two palettes differ in the dark flag alone, so a mismatch below can come only from the
  // theme.
  SurfacePalette light = PaletteFor(false, false, true), dark = PaletteFor(true, false, true);
  for (auto field : {&SurfacePalette::Success, &SurfacePalette::Warning,
                     &SurfacePalette::OccupancyBar, &SurfacePalette::DialogDangerBg,
                     &SurfacePalette::CloseHoverBg, &SurfacePalette::ClosePressedBg})
    EXPECT_EQ(light.*field, dark.*field);
  // All eight combinations of the flags are built, since the chrome tint must stay transparent
  // whatever the theme, vibrancy or focus.
  for (bool d : {false, true})
    for (bool v : {false, true})
      for (bool a : {false, true}) EXPECT_EQ(PaletteFor(d, v, a).ChromeTint, ui::kTransparent);
}

TEST(Palette, FollowsTheDesktopThemeOnTheNextFrame) {
  SurfacePalette seen;
  // The callback runs when a frame is drawn and overwrites `seen`, which is declared before the
  // host because the callback holds a reference to it.
  ui::TestHost host(100, 100, [&](ui::Ui& ui) { seen = palette(ui); });
  host.Frame();
  EXPECT_FALSE(seen.Dark);
  // Changing the environment does not touch `seen` by itself; the next frame calls palette(ui)
  // again and picks up both changes at once.
  host.Env().dark = true;
  host.Env().windowActive = false;
  host.Frame();
  EXPECT_TRUE(seen.Dark);
  EXPECT_FALSE(seen.WindowActive);
  EXPECT_EQ(seen.WindowTint, Hex("#202020"));
}

}  // namespace
}  // namespace tavrin::app
