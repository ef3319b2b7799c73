// The icon drawings, element by element.
#include "app/ui/icons.h"

namespace tavrin::app {
namespace {

// Complete elements, to be passed to stroked as they are.
constexpr std::string_view kPhoto =
    R"(<rect x="3" y="4" width="18" height="16" rx="2.2"/><circle cx="15.5" cy="9" r="1.4"/>)"
    R"(<path d="m4 17 4.8-5.2a1.4 1.4 0 0 1 2.05 0L14.2 15l2.2-2.2a1.3 1.3 0 0 1 1.85 0L20.5 15.5"/>)";

// Path data only, unlike the drawing above: it has to go through paths to become an element.
constexpr std::string_view kGear =
    "M12.22 2h-.44a2 2 0 0 0-2 2v.18a2 2 0 0 1-1 1.73l-.43.25a2 2 0 0 1-2 0l-.15-.08a2 2 0 0 "
    "0-2.73.73l-.22.38a2 2 0 0 0 .73 2.73l.15.1a2 2 0 0 1 1 1.72v.51a2 2 0 0 1-1 1.74l-.15.09a2 "
    "2 0 0 0-.73 2.73l.22.38a2 2 0 0 0 2.73.73l.15-.08a2 2 0 0 1 2 0l.43.25a2 2 0 0 1 1 "
    "1.73V20a2 2 0 0 0 2 2h.44a2 2 0 0 0 2-2v-.18a2 2 0 0 1 1-1.73l.43-.25a2 2 0 0 1 2 "
    "0l.15.08a2 2 0 0 0 2.73-.73l.22-.39a2 2 0 0 0-.73-2.73l-.15-.08a2 2 0 0 1-1-1.74v-.5a2 2 0 "
    "0 1 1-1.74l.15-.09a2 2 0 0 0 .73-2.73l-.22-.38a2 2 0 0 0-2.73-.73l-.15.08a2 2 0 0 1-2 "
    "0l-.43-.25a2 2 0 0 1-1-1.73V4a2 2 0 0 0-2-2z";

// Wraps each string in a path element of its own, in the given order: two strings give two
// elements drawn one over the other. The data goes in unescaped, so it must not contain a double
// quote.
std::string paths(std::initializer_list<std::string_view> data) {
  std::string out;
  for (std::string_view d : data) out += "<path d=\"" + std::string(d) + "\"/>";
  return out;
}

// A drawing that fails to parse becomes a default SvgIcon, so one bad drawing does not keep the
// rest of the set from loading.
ui::SvgIcon parse(const std::string& document) {
  Result<ui::SvgIcon> icon = ui::SvgIcon::Parse(document);
  return icon ? *icon : ui::SvgIcon();
}

ui::SvgIcon stroked(std::string_view drawing) {
  return parse(svgIcon(drawing));
}

// Coordinates are in the 24 by 24 view box that both wrappers declare; what lies outside it is cut
// off or lost.
IconSet load() {
  IconSet s;
  // Two strokes that cross in the centre: from (5,12) to (19,12) and from (12,5) to (12,19).
  s.iconPlus = stroked(paths({"M5 12h14", "M12 5v14"}));
  s.iconChevronDown = stroked(paths({"m6 9 6 6 6-6"}));
  s.iconPhoto = stroked(kPhoto);
  s.iconFolder = stroked(paths(
      {"M3 7a2 2 0 0 1 2-2h4.2a2 2 0 0 1 1.4.58L12 7h7a2 2 0 0 1 2 2v8.5a2 2 0 0 1-2 2H5a2 2 0 "
       "0 1-2-2Z",
       "M3 10h18"}));
  // A copy of the photo icon, so it must come after that one has been loaded; before it, this
  // would copy an empty icon.
  s.iconCompressMode = s.iconPhoto;
  s.iconRestoreMode = stroked(paths({"M4.2 8.2A8.5 8.5 0 1 1 3.6 13.5", "M4 4.2v4.3h4.3"}));
  s.iconStats = stroked(R"(<rect x="3" y="4" width="18" height="16" rx="2.4"/>)" +
                        paths({"M5.5 12.5H8l2.1-4.2 3.2 7.2 2.1-3h3.1"}));
  s.iconSettings = stroked(paths({kGear}) + R"(<circle cx="12" cy="12" r="3"/>)");
  s.iconBack = stroked(paths({"M19 12H5", "m11 18-6-6 6-6"}));
  // Play and stop are solid, so they bypass stroked, which would draw only their outlines.
  s.iconPlay = parse(svgFilledIcon(R"(<polygon points="7,5 19,12 7,19"/>)"));
  s.iconStop = parse(svgFilledIcon(R"(<rect x="6.5" y="6.5" width="11" height="11" rx="2"/>)"));
  s.iconCheck = stroked(paths({"M20 6 9 17l-5-5"}));
  // The last line is only 0.01 long: its round caps, at a stroke width of 1.65, turn it into the
  // dot of the exclamation mark. The info icon makes its dot the same way, above the bar.
  s.iconAlert = stroked(R"(<circle cx="12" cy="12" r="9.5"/>)"
                        R"(<line x1="12" y1="8" x2="12" y2="12.5"/>)"
                        R"(<line x1="12" y1="16" x2="12.01" y2="16"/>)");
  s.iconInfo = stroked(R"(<circle cx="12" cy="12" r="9.5"/>)"
                       R"(<line x1="12" y1="11" x2="12" y2="16.5"/>)"
                       R"(<line x1="12" y1="7.5" x2="12.01" y2="7.5"/>)");
  s.iconMinus = stroked(paths({"M5 12h14"}));
  s.iconFolderOpen = stroked(paths(
      {"M4 20h14.5a2 2 0 0 0 1.9-1.4l1.5-5.6a1.5 1.5 0 0 0-1.45-1.9H9.2a1.8 1.8 0 0 0-1.7 "
       "1.2L5.5 18",
       "M4 18V6a2 2 0 0 1 2-2h3.9a2 2 0 0 1 1.6.8l.9 1.2a2 2 0 0 0 1.6.8H18a2 2 0 0 1 2 2v2"}));
  s.iconTrash = stroked(paths({"M4 6.5h16", "M18.5 6.5v12.2a2 2 0 0 1-2 2h-9a2 2 0 0 1-2-2V6.5",
                               "M9 6.5V4.8a1.3 1.3 0 0 1 1.3-1.3h3.4a1.3 1.3 0 0 1 1.3 1.3v1.7",
                               "M10 10.5v6", "M14 10.5v6"}));
  s.iconExternal = stroked(paths(
      {"M15 3h6v6", "M10 14 21 3", "M18 13v6a2 2 0 0 1-2 2H5a2 2 0 0 1-2-2V8a2 2 0 0 1 2-2h6"}));
  s.iconRefresh =
      stroked(paths({"M21 12a9 9 0 0 0-9-9 9.75 9.75 0 0 0-6.74 2.74L3 8", "M3 3v5h5",
                     "M3 12a9 9 0 0 0 9 9 9.75 9.75 0 0 0 6.74-2.74L21 16", "M16 16h5v5"}));
  s.iconGlobe = stroked(R"(<circle cx="12" cy="12" r="9.5"/>)" +
                        paths({"M12 2.5a14 14 0 0 0 0 19 14 14 0 0 0 0-19", "M2.5 12h19"}));
  s.iconCpu = stroked(R"(<rect x="5" y="5" width="14" height="14" rx="2"/>)"
                      R"(<rect x="9.5" y="9.5" width="5" height="5" rx="0.8"/>)" +
                      paths({"M9 2.5V5", "M15 2.5V5", "M9 19v2.5", "M15 19v2.5", "M2.5 9H5",
                             "M2.5 15H5", "M19 9h2.5", "M19 15h2.5"}));
  // The dial is an arc of radius 10 around (12,14): it starts at (3.34,19), goes over the top and
  // ends at x 20.66. The needle starts in that same centre.
  s.iconGauge = stroked(paths({"m12 14 4-4", "M3.34 19a10 10 0 1 1 17.32 0"}));
  s.iconExpand = stroked(paths({"M15 4h5v5", "M20 4 13 11", "M9 20H4v-5", "m4 20 7-7"}));
  s.iconClock = stroked(R"(<circle cx="12" cy="12" r="9"/>)" + paths({"M12 7v5l3.2 2"}));
  s.iconCopy = stroked(R"(<rect x="9" y="9" width="13" height="13" rx="2"/>)" +
                       paths({"M5 15H4a2 2 0 0 1-2-2V4a2 2 0 0 1 2-2h9a2 2 0 0 1 2 2v1"}));
  return s;
}

}  // namespace

// Each outline icon gets its line width and round ends here, so a change alters them all together.
// currentColor leaves the colour to whoever draws the icon. The drawing is inserted as it is and
// must be valid SVG elements.
std::string svgIcon(std::string_view drawing) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" fill="none" )"
         R"(stroke="currentColor" stroke-width="1.65" stroke-linecap="round" )"
         R"(stroke-linejoin="round">)" +
         std::string(drawing) + "</svg>";
}

// With no stroke the shape ends exactly at its coordinates, while an outline reaches half a line
// width beyond them.
std::string svgFilledIcon(std::string_view drawing) {
  return R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 24" )"
         R"(fill="currentColor" stroke="none">)" +
         std::string(drawing) + "</svg>";
}

// The set is built on the first call, and later calls return the same one. It is constant and
// lives until the program ends, so callers may keep references and pointers to its icons, as the
// dialogs do with the alert icon.
const IconSet& Icons() {
  static const IconSet set = load();
  return set;
}

}  // namespace tavrin::app
