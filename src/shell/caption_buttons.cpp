/*
 * Turns a decoration layout string into two ordered lists of buttons, one for each side of the
 * window, and draws those lists over the top corners. The same lists feed the width calculation,
 * so the room the views keep clear matches what is drawn as long as both calls get the same layout
 * and height. Small lookup helpers map a button to its glyph, element key, spoken name and window
 * action. Nothing about the window is stored here: the caller passes the maximized state on each
 * build, and a click only asks the toolkit for an action.
 */
#include "shell/caption_buttons.h"

#include <string>

#include "toolkit/icon.h"

namespace tavrin::shell {
namespace {

constexpr float kSlot = 34;    // one button and the gap beside it
constexpr float kCircle = 24;  // the round face that lights up on hover
constexpr float kEdge = 6;     // between the outermost button and the window edge
constexpr float kGlyph = 16;

// Splits on commas, trims spaces and keeps the order of the names. A name that matches no button
// adds nothing, so "icon" or an empty entry gives no slot.
std::vector<CaptionButton> parseSide(std::string_view side) {
  std::vector<CaptionButton> buttons;
  while (!side.empty()) {
    const size_t comma = side.find(',');
    std::string_view name = side.substr(0, comma);
    while (!name.empty() && name.front() == ' ') name.remove_prefix(1);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    if (name == "minimize") buttons.push_back(CaptionButton::Minimize);
    if (name == "maximize") buttons.push_back(CaptionButton::Maximize);
    if (name == "close") buttons.push_back(CaptionButton::Close);
    // The last name has no comma after it. Leaving here matters, because npos + 1 wraps to 0 and
    // the loop would then stay on the same text for ever.
    if (comma == std::string_view::npos) break;
    side.remove_prefix(comma + 1);
  }
  return buttons;
}

// Must agree with the row built in buildSide: one edge gap plus a slot for each button. Three
// buttons take 6 + 34 * 3 = 108; an empty side takes 0, without the edge gap.
float sideWidth(const std::vector<CaptionButton>& buttons) {
  return buttons.empty() ? 0 : kEdge + kSlot * static_cast<float>(buttons.size());
}

// The icons are static, parsed once on the first call, so the returned reference stays valid
// between frames.
const ui::SvgIcon& glyph(CaptionButton button, bool maximized) {
  auto parse = [](const char* body) {
    const std::string svg =
        std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 16 16" fill="none" )"
                    R"(stroke="currentColor" stroke-width="1.2" stroke-linecap="round">)") +
        body + "</svg>";
    auto icon = ui::SvgIcon::Parse(svg);
    return icon.ok() ? *icon : ui::SvgIcon{};
  };
  static const ui::SvgIcon minimize = parse(R"(<path d="M4 8.5h8"/>)");
  static const ui::SvgIcon maximize =
      parse(R"(<rect x="4.1" y="4.1" width="7.8" height="7.8" rx="1"/>)");
  static const ui::SvgIcon restore = parse(
      R"(<rect x="4.1" y="6.1" width="5.8" height="5.8" rx="1"/><path d="M6.1 4.1h4.8a1 1 0 0 1 1 1v4.8"/>)");
  static const ui::SvgIcon close = parse(R"(<path d="m4.5 4.5 7 7M11.5 4.5l-7 7"/>)");
  switch (button) {
    case CaptionButton::Minimize:
      return minimize;
    case CaptionButton::Maximize:
      return maximized ? restore : maximize;
    case CaptionButton::Close:
      return close;
  }
  return close;
}

// Maximize and restore share one key, so the button stays the same element when its glyph changes.
const char* keyOf(CaptionButton button) {
  switch (button) {
    case CaptionButton::Minimize:
      return "caption-minimize";
    case CaptionButton::Maximize:
      return "caption-maximize";
    case CaptionButton::Close:
      return "caption-close";
  }
  return "caption-close";
}

const std::string& nameOf(CaptionButton button, bool maximized, const CaptionNames& names) {
  switch (button) {
    case CaptionButton::Minimize:
      return names.minimize;
    case CaptionButton::Maximize:
      return maximized ? names.restore : names.maximize;
    case CaptionButton::Close:
      return names.close;
  }
  return names.close;
}

ui::WindowAction actionOf(CaptionButton button) {
  switch (button) {
    case CaptionButton::Minimize:
      return ui::WindowAction::Minimize;
    case CaptionButton::Maximize:
      return ui::WindowAction::ToggleMaximize;
    case CaptionButton::Close:
      return ui::WindowAction::Close;
  }
  return ui::WindowAction::None;
}

void buildSide(ui::Ui& ui, const std::vector<CaptionButton>& buttons, bool right, float height,
               bool maximized, const CaptionNames& names) {
  if (buttons.empty()) return;
  const ui::Theme& theme = ui.CurrentTheme();
  const ui::Color ink = ui.WindowActive() ? theme.text : theme.text.WithAlpha(0.55f);
  // The row is taken out of the normal flow and given a high z to lie over the views' title bar.
  // Its padding sits on the outer side only, which is the kEdge that sideWidth counts.
  ui::Style row{.key = right ? "caption-right" : "caption-left",
                .height = height,
                .padding = right ? ui::Edges(0, kEdge, 0, 0) : ui::Edges(0, 0, 0, kEdge),
                .align = ui::Center,
                .absolute = true,
                .top = 0.f,
                .z = 1000};
  if (right)
    row.right = 0.f;
  else
    row.left = 0.f;
  ui::Row(ui, std::move(row), [&] {
    for (CaptionButton button : buttons) {
      // The slot is as tall as the caption and wider than the circle, so presses just outside the
      // round face count too.
      ui::El slot = ui::Pressable(ui, {.key = keyOf(button),
                                       .width = kSlot,
                                       .height = height,
                                       .justify = ui::Center,
                                       .align = ui::Center,
                                       .cursor = ui::Cursor::Default,
                                       .label = nameOf(button, maximized, names)});
      // Pressed is tested before hovered, since a button under the pointer can be both.
      const ui::Color face = slot.pressed()   ? theme.text.WithAlpha(0.20f)
                             : slot.hovered() ? theme.text.WithAlpha(0.11f)
                                              : ui::Color{};
      slot.Add([&] {
        ui::Box(ui,
                {.width = kCircle,
                 .height = kCircle,
                 .justify = ui::Center,
                 .align = ui::Center,
                 .fill = face,
                 .radius = 999},
                [&] {
                  ui::Icon(ui, glyph(button, maximized),
                           {.width = kGlyph, .height = kGlyph, .color = ink});
                });
      });
      if (slot.clicked()) ui.RequestWindow(actionOf(button));
    }
  });
}

}  // namespace

CaptionLayout ParseDecorationLayout(std::string_view layout) {
  const size_t colon = layout.find(':');
  // Without a colon the whole string describes the left side. With "icon:minimize,maximize,close"
  // the left list is empty and the right one holds three buttons.
  if (colon == std::string_view::npos) return {parseSide(layout), {}};
  return {parseSide(layout.substr(0, colon)), parseSide(layout.substr(colon + 1))};
}

ui::CaptionMetrics CaptionMetricsFor(const CaptionLayout& layout, float height) {
  return {.height = height, .left = sideWidth(layout.left), .right = sideWidth(layout.right)};
}

void BuildCaptionButtons(ui::Ui& ui, const CaptionLayout& layout, float height, bool maximized,
                         const CaptionNames& names) {
  ui.AtRoot([&] {
    buildSide(ui, layout.left, false, height, maximized, names);
    buildSide(ui, layout.right, true, height, maximized, names);
  });
}

}  // namespace tavrin::shell
