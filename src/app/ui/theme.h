#pragma once
// The named colours of the interface for the current theme. Views read colours only from
// here, by field name; `palette` computes the record once at the start of every frame.

#include "toolkit/color.h"

namespace tavrin::ui {
class Ui;
}

namespace tavrin::app {

using ui::Color;

struct SurfacePalette {
  bool Dark = false;
  bool Vibrant = false;

  Color WindowTint, ChromeTint, ChromeBorder, SubViewBg, CardBg, CardBorder;
  Color ControlFill, ControlFillHover, ControlStroke, ControlElevation;
  Color SegmentTrack, SegmentActive, SegmentText, SegmentTextIdle;
  Color SubtleHover, SubtlePressed;
  Color RowHover, RowPressed, RowSelected, RowSelectedHover, RowSelectedPressed,
      RowSelectedInactive, RowDivider, TableHeaderBg;
  Color IslandTint, IslandBorder;
  Color Text, TextMuted, TextTertiary;
  Color Accent, AccentHover, AccentPressed, AccentSoft, AccentText;
  Color RestoreBadgeBg, RestoreBadgeFg;
  Color Success, SuccessSoft, Warning, WarningSoft, Danger, DangerHover, DangerSoft;
  Color MutedBadgeBg, MutedBadgeText;
  Color DropOverlayBg, DropOverlayBord, DropScrimBg;
  Color OccupancyBar, OccupancyEmpty;
  Color DialogScrim, DialogBg, DialogFooterBg, DialogBorder, DialogDivider, DialogBodyText;
  Color DialogShadowKey, DialogShadowAmb, DialogTopRim;
  Color DialogBtnBg, DialogBtnHover, DialogBtnPressed, DialogBtnBorder, DialogBtnBevel;
  Color DialogDangerBg, DialogDangerHover, DialogDangerPressed, DialogDangerBorder,
      DialogDangerBevel, DialogDangerBadgeBg, DialogDangerBadgeBd;
  Color DividerStrong;

  bool WindowActive = true;

  Color ButtonBg, ButtonHover, ButtonPressed, ButtonBorder;
  Color MenuTint, MenuBorder, MenuItemHover, MenuItemPressed, MenuDangerHover, MenuSeparator,
      MenuShadow;
  Color WindowFrameBorder, WindowShadowKey, WindowShadowAmb, WindowShadowKeyInactive,
      WindowShadowAmbInactive;
  Color CloseHoverBg, ClosePressedBg;
};

// The record for one combination of theme, vibrancy and window activity.
SurfacePalette PaletteFor(bool dark, bool vibrant, bool active);
// The record for the frame being built.
SurfacePalette palette(const ui::Ui& ui);

}  // namespace tavrin::app
