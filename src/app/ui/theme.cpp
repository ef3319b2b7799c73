// Palette values for light and dark, and the few that follow vibrancy and focus.
#include "app/ui/theme.h"

#include <array>

#include "toolkit/ui.h"

namespace tavrin::app {
namespace {

using ui::Hex;

// Turns the three window states (dark theme, vibrancy, focus) into one finished colour record. A
// pass over the base table fills the record for the chosen theme, then the two vibrant overrides
// replace a handful of entries, so the later pass wins wherever a field appears in both. All eight
// combinations are built on the first request and kept in a static table; after that a lookup only
// packs the three flags into an index. Callers get their own copy of the record, so changing it
// does not touch the table.
struct Shade {
  // A pointer to member lets a table row name the field it sets, so one loop can fill the whole
  // record and a misspelt name does not compile. A colour field added to SurfacePalette without a
  // row in kBase does compile, and just keeps the default value of Color.
  Color SurfacePalette::*field;
  // Rows are positional, light first and dark second. Both have the same type, so a row with the
  // two swapped compiles and shows up only on screen.
  Color light, dark;
};

// Window not vibrant, or vibrant but inactive.
constexpr Shade kBase[] = {
    {&SurfacePalette::WindowTint, Hex("#F3F3F3"), Hex("#202020")},
    {&SurfacePalette::ChromeTint, Hex("#00000000"), Hex("#00000000")},
    {&SurfacePalette::ChromeBorder, Hex("#0000000F"), Hex("#FFFFFF14")},
    {&SurfacePalette::SubViewBg, Hex("#F9F9F9"), Hex("#272727")},
    {&SurfacePalette::CardBg, Hex("#FFFFFF"), Hex("#2D2D30")},
    {&SurfacePalette::CardBorder, Hex("#0000000F"), Hex("#FFFFFF14")},
    {&SurfacePalette::ControlFill, Hex("#FFFFFFDB"), Hex("#FFFFFF13")},
    {&SurfacePalette::ControlFillHover, Hex("#F9F9F9F0"), Hex("#FFFFFF1C")},
    {&SurfacePalette::ControlStroke, Hex("#00000014"), Hex("#FFFFFF17")},
    {&SurfacePalette::ControlElevation, Hex("#00000024"), Hex("#FFFFFF24")},
    {&SurfacePalette::SegmentTrack, Hex("#00000009"), Hex("#0000003D")},
    {&SurfacePalette::SegmentActive, Hex("#FFFFFFF5"), Hex("#FFFFFF1C")},
    {&SurfacePalette::SegmentText, Hex("#1A1A1A"), Hex("#FFFFFF")},
    {&SurfacePalette::SegmentTextIdle, Hex("#5F5F5F"), Hex("#FFFFFFA6")},
    {&SurfacePalette::SubtleHover, Hex("#00000009"), Hex("#FFFFFF0F")},
    {&SurfacePalette::SubtlePressed, Hex("#00000006"), Hex("#FFFFFF0B")},
    {&SurfacePalette::RowHover, Hex("#00000009"), Hex("#FFFFFF0F")},
    {&SurfacePalette::RowPressed, Hex("#00000006"), Hex("#FFFFFF0B")},
    // Selected rows take the accent, so that a selection never reads as a row pointed at.
    {&SurfacePalette::RowSelected, Hex("#0067C01F"), Hex("#60CDFF29")},
    {&SurfacePalette::RowSelectedHover, Hex("#0067C02B"), Hex("#60CDFF36")},
    {&SurfacePalette::RowSelectedPressed, Hex("#0067C017"), Hex("#60CDFF1F")},
    {&SurfacePalette::RowSelectedInactive, Hex("#00000014"), Hex("#FFFFFF1A")},
    {&SurfacePalette::RowDivider, Hex("#0000000E"), Hex("#FFFFFF13")},
    {&SurfacePalette::TableHeaderBg, Hex("#FAFAFA"), Hex("#28282A")},
    {&SurfacePalette::IslandTint, Hex("#FFFFFFD1"), Hex("#262626B8")},
    {&SurfacePalette::IslandBorder, Hex("#0000001F"), Hex("#FFFFFF29")},
    {&SurfacePalette::Text, Hex("#1A1A1A"), Hex("#FFFFFF")},
    {&SurfacePalette::TextMuted, Hex("#5E5E5E"), Hex("#FFFFFFB8")},
    {&SurfacePalette::TextTertiary, Hex("#888888"), Hex("#FFFFFF7A")},
    {&SurfacePalette::Accent, Hex("#0067C0"), Hex("#60CDFF")},
    {&SurfacePalette::AccentHover, Hex("#005A9E"), Hex("#4CC2FF")},
    {&SurfacePalette::AccentPressed, Hex("#004C87"), Hex("#38B4F2")},
    {&SurfacePalette::AccentSoft, Hex("#0078D41A"), Hex("#60CDFF26")},
    {&SurfacePalette::AccentText, Hex("#FFFFFF"), Hex("#000000")},
    {&SurfacePalette::RestoreBadgeBg, Hex("#0078D41A"), Hex("#60CDFF26")},
    {&SurfacePalette::RestoreBadgeFg, Hex("#0078D4"), Hex("#60CDFF")},
    {&SurfacePalette::Success, Hex("#10B981"), Hex("#10B981")},
    {&SurfacePalette::SuccessSoft, Hex("#10B9811C"), Hex("#10B98129")},
    {&SurfacePalette::Warning, Hex("#FF9900"), Hex("#FF9900")},
    {&SurfacePalette::WarningSoft, Hex("#FF990026"), Hex("#FF990026")},
    {&SurfacePalette::Danger, Hex("#D13438"), Hex("#FF6B6B")},
    {&SurfacePalette::DangerHover, Hex("#B3262A"), Hex("#EF4444")},
    {&SurfacePalette::DangerSoft, Hex("#D134381F"), Hex("#EF444429")},
    {&SurfacePalette::MutedBadgeBg, Hex("#0000000E"), Hex("#FFFFFF14")},
    {&SurfacePalette::MutedBadgeText, Hex("#555555"), Hex("#FFFFFFC2")},
    {&SurfacePalette::DropOverlayBg, Hex("#0067C00E"), Hex("#60CDFF14")},
    {&SurfacePalette::DropOverlayBord, Hex("#0067C061"), Hex("#60CDFF73")},
    {&SurfacePalette::DropScrimBg, Hex("#F6F8FCE6"), Hex("#1E2024E0")},
    {&SurfacePalette::OccupancyBar, Hex("#475569"), Hex("#475569")},
    {&SurfacePalette::OccupancyEmpty, Hex("#0000000F"), Hex("#FFFFFF14")},
    {&SurfacePalette::DialogScrim, Hex("#0000004D"), Hex("#00000073")},
    {&SurfacePalette::DialogBg, Hex("#FFFFFF"), Hex("#2B2B2B")},
    {&SurfacePalette::DialogFooterBg, Hex("#F3F3F3"), Hex("#202020")},
    {&SurfacePalette::DialogBorder, Hex("#0000001F"), Hex("#FFFFFF1A")},
    {&SurfacePalette::DialogDivider, Hex("#0000000F"), Hex("#FFFFFF14")},
    {&SurfacePalette::DialogBodyText, Hex("#000000C7"), Hex("#FFFFFFCC")},
    {&SurfacePalette::DialogShadowKey, Hex("#0000002E"), Hex("#00000080")},
    {&SurfacePalette::DialogShadowAmb, Hex("#0000001C"), Hex("#00000057")},
    {&SurfacePalette::DialogTopRim, Hex("#00000000"), Hex("#FFFFFF0D")},
    {&SurfacePalette::DialogBtnBg, Hex("#FFFFFF"), Hex("#FFFFFF10")},
    {&SurfacePalette::DialogBtnHover, Hex("#F9F9F9"), Hex("#FFFFFF16")},
    {&SurfacePalette::DialogBtnPressed, Hex("#F4F4F4"), Hex("#FFFFFF09")},
    {&SurfacePalette::DialogBtnBorder, Hex("#00000014"), Hex("#FFFFFF13")},
    {&SurfacePalette::DialogBtnBevel, Hex("#0000001F"), Hex("#FFFFFF11")},
    {&SurfacePalette::DialogDangerBg, Hex("#C42B1C"), Hex("#C42B1C")},
    {&SurfacePalette::DialogDangerHover, Hex("#B22618"), Hex("#D63829")},
    {&SurfacePalette::DialogDangerPressed, Hex("#9E2014"), Hex("#A32317")},
    {&SurfacePalette::DialogDangerBorder, Hex("#00000014"), Hex("#FFFFFF1A")},
    {&SurfacePalette::DialogDangerBevel, Hex("#0000003D"), Hex("#FFFFFF24")},
    {&SurfacePalette::DialogDangerBadgeBg, Hex("#C42B1C1A"), Hex("#FF6B6B24")},
    {&SurfacePalette::DialogDangerBadgeBd, Hex("#C42B1C2E"), Hex("#FF6B6B38")},
    {&SurfacePalette::DividerStrong, Hex("#0000001A"), Hex("#FFFFFF1F")},
    {&SurfacePalette::ButtonBg, Hex("#FFFFFFD6"), Hex("#FFFFFF11")},
    {&SurfacePalette::ButtonHover, Hex("#FFFFFFF5"), Hex("#FFFFFF1A")},
    {&SurfacePalette::ButtonPressed, Hex("#F3F3F3E0"), Hex("#FFFFFF0B")},
    {&SurfacePalette::ButtonBorder, Hex("#00000014"), Hex("#FFFFFF17")},
    {&SurfacePalette::MenuTint, Hex("#FFFFFFF5"), Hex("#2C2C2EF0")},
    {&SurfacePalette::MenuBorder, Hex("#00000017"), Hex("#FFFFFF24")},
    {&SurfacePalette::MenuItemHover, Hex("#0000000E"), Hex("#FFFFFF16")},
    {&SurfacePalette::MenuItemPressed, Hex("#00000009"), Hex("#FFFFFF0E")},
    {&SurfacePalette::MenuDangerHover, Hex("#D134381A"), Hex("#EF444429")},
    {&SurfacePalette::MenuSeparator, Hex("#00000013"), Hex("#FFFFFF17")},
    {&SurfacePalette::MenuShadow, Hex("#00000029"), Hex("#0000006B")},
    {&SurfacePalette::WindowFrameBorder, Hex("#0000001C"), Hex("#FFFFFF1F")},
    {&SurfacePalette::WindowShadowKey, Hex("#0000003D"), Hex("#0000008A")},
    {&SurfacePalette::WindowShadowAmb, Hex("#0000001F"), Hex("#00000057")},
    {&SurfacePalette::WindowShadowKeyInactive, Hex("#0000001F"), Hex("#00000052")},
    {&SurfacePalette::WindowShadowAmbInactive, Hex("#00000012"), Hex("#00000033")},
    {&SurfacePalette::CloseHoverBg, Hex("#E81123"), Hex("#E81123")},
    {&SurfacePalette::ClosePressedBg, Hex("#C50F1F"), Hex("#C50F1F")},
};

// Surfaces that turn translucent only while a vibrant window is active.
constexpr Shade kVibrantActive[] = {
    {&SurfacePalette::WindowTint, Hex("#FAFAFBAD"), Hex("#202022AD")},
    {&SurfacePalette::SubViewBg, Hex("#F6F6F7E0"), Hex("#222224DB")},
    {&SurfacePalette::CardBg, Hex("#FFFFFFD6"), Hex("#FFFFFF10")},
    {&SurfacePalette::TableHeaderBg, Hex("#FFFFFFB8"), Hex("#FFFFFF0B")},
};

// The menu tint follows vibrancy alone.
constexpr Shade kVibrantMenu{&SurfacePalette::MenuTint, Hex("#FCFCFED1"), Hex("#242428C2")};

// Overwrites one field of the record and leaves the others as they were, which is what lets the
// short vibrant tables be laid over a filled base.
void apply(SurfacePalette& p, const Shade& s, bool dark) {
  p.*s.field = dark ? s.dark : s.light;
}

// Builds one record from scratch by layering: base colours, then the menu tint if vibrant, then
// the translucent surfaces if the window is also active. With dark and vibrant set but active
// clear, MenuTint ends as #242428C2 while WindowTint stays at the base #202020; once active,
// WindowTint becomes #202022AD too.
SurfacePalette compute(bool dark, bool vibrant, bool active) {
  SurfacePalette p;
  // Has to run before the overrides, since kBase also holds rows for MenuTint, WindowTint,
  // SubViewBg, CardBg and TableHeaderBg and would undo them if it came later.
  for (const Shade& s : kBase) apply(p, s, dark);
  // The inputs travel with the colours, so a view that gets the record can branch on the state
  // without asking the Ui again, as View does with Vibrant for the root fill.
  p.Dark = dark;
  p.Vibrant = vibrant;
  p.WindowActive = active;
  if (vibrant) apply(p, kVibrantMenu, dark);
  // Needs both flags: a vibrant window that loses focus falls back to the base surfaces, while its
  // menus keep the tint applied just above.
  if (vibrant && active)
    for (const Shade& s : kVibrantActive) apply(p, s, dark);
  return p;
}

}  // namespace

// The first call pays for all eight records; later ones only index and copy. The static is
// initialised once even if several threads make that first call together, and nothing writes to it
// afterwards.
SurfacePalette PaletteFor(bool dark, bool vibrant, bool active) {
  // Eight possible records, computed once.
  static const auto table = [] {
    // The elements start out default-constructed, and the loop replaces each of them before the
    // array is returned.
    std::array<SurfacePalette, 8> all;
    // Bit 0 of i is dark, bit 1 vibrant and bit 2 active. The masks give 0 or the bit's own value,
    // and any non-zero value converts to true: i = 6 gives 0, 2 and 4, so light, vibrant and
    // active.
    for (int i = 0; i < 8; ++i) all[i] = compute(i & 1, i & 2, i & 4);
    return all;
  }();
  // Must pack the flags with the same bits as the loop above, or a window gets the colours of
  // another state. Dark, not vibrant and active gives 1 | 0 | 4 = 5, the record made by
  // compute(true, false, true). The index stays within 0 to 7, so it needs no range check.
  return table[(dark ? 1 : 0) | (vibrant ? 2 : 0) | (active ? 4 : 0)];
}

// Reads the three states afresh on each call, so a change of theme, vibrancy or focus is picked up
// by the next frame that is built, with nothing to invalidate.
SurfacePalette palette(const ui::Ui& ui) {
  return PaletteFor(ui.Dark(), ui.Vibrant(), ui.WindowActive());
}

}  // namespace tavrin::app
