#pragma once
// The line icons every view draws, tinted by the element's colour:
//   Icon(ui, Icons().iconPlus, {.width = 13, .height = 13, .color = p.Text});
// Parsed once, on first use (the first frame); interface thread only.

#include <string>
#include <string_view>

#include "toolkit/icon.h"

namespace tavrin::app {

struct IconSet {
  ui::SvgIcon iconPlus, iconChevronDown, iconPhoto, iconFolder, iconCompressMode, iconRestoreMode,
      iconStats, iconSettings, iconBack, iconPlay, iconStop, iconCheck, iconAlert, iconInfo,
      iconMinus, iconFolderOpen, iconTrash, iconExternal, iconRefresh, iconGlobe, iconCpu,
      iconGauge, iconExpand, iconClock, iconCopy;
};

const IconSet& Icons();

// The SVG document of a stroked drawing (24 x 24, current colour, stroke 1.65, round ends).
std::string svgIcon(std::string_view drawing);
// The SVG document of a filled drawing (current colour, no stroke).
std::string svgFilledIcon(std::string_view drawing);

}  // namespace tavrin::app
