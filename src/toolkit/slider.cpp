// Step slider (slider.h).
#include "toolkit/slider.h"

#include <algorithm>
#include <cmath>

namespace tavrin::ui {
namespace {

constexpr float kThumb = 20, kRail = 4, kHeight = 24;

}  // namespace

// hi keeps std::clamp valid when max is below min; the result is then min. Steps count from min
// and the last one may be shorter: in {0, 10, 4}, 10 rounds to 12 and is cut to 10, while 9 gives
// 8.
double StepRange::Snap(double v) const {
  double hi = std::max(min, max);
  v = std::clamp(v, min, hi);
  if (step > 0) v = std::min(hi, min + std::round((v - min) / step) * step);
  return v;
}

bool StepSlider(Ui& ui, Style style, double& value, StepRange range) {
  if (style.height.kind != SizeKind::Fixed) style.height = kHeight;
  style.pressable = style.focusable = true;
  if (!style.cursor) style.cursor = Cursor::Default;
  const std::string key = style.key;
  const Size width = style.width;
  const float height = style.height.value;
  El slider = Box(ui, std::move(style));
  const bool disabled = !slider.enabled();

  Rect last = slider.rect();
  float w = width.kind == SizeKind::Fixed ? width.value : last.w;
  float travel = std::max(1.0f, w - kThumb);
  double before = range.Snap(value), now = before;
  Interaction in = slider.interaction();

  if (!disabled && (in.held || (in.clicked && !in.activated)) && last.w > 0) {
    // Half a thumb is taken off so that the thumb's centre goes under the pointer: at width 160
    // and range 1 to 9, a pointer 80 from the left gives 70 / 140 = 0.5 and so 5.
    double t = std::clamp((ui.PointerX() - last.x - kThumb / 2) / (last.w - kThumb), 0.0f, 1.0f);
    now = range.Snap(range.min + t * (range.max - range.min));
  }
  if (ui.Focused(key) && !disabled) {
    double step = range.step > 0 ? range.step : (range.max - range.min) / 10;
    // Each call reads now as the call before left it, so keys pressed in the same frame add up.
    auto stepTo = [&](Key k, double to) {
      if (ui.KeyPressed(k)) now = range.Snap(to);
    };
    stepTo(Key::Left, now - step);
    stepTo(Key::Down, now - step);
    stepTo(Key::Right, now + step);
    stepTo(Key::Up, now + step);
    // A quarter of the range in whole steps, at least one: {1, 9, 1} gives 2, while {0, 1, 1}
    // rounds to 0 and gets 1.
    double page =
        step > 0 ? std::max(step, std::round((range.max - range.min) / 4 / step) * step) : 0;
    stepTo(Key::PageDown, now - page);
    stepTo(Key::PageUp, now + page);
    stepTo(Key::Home, range.min);
    stepTo(Key::End, range.max);
  }
  // Read last, so a requested value wins over pointer and keys.
  if (std::optional<double> set = ui.RequestedValue(key); set && !disabled) now = range.Snap(*set);
  value = now;
  if (Semantics* s = slider.semantic())
    s->role = Role::Slider, s->value = ValueRange{now, range.min, range.max, range.step};

  const Theme& theme = ui.CurrentTheme();
  double span = range.max - range.min;
  // Both the thumb's left edge and the length of the filled rail; as the rail starts half a thumb
  // in, the fill ends under the thumb's centre.
  float at = span > 0 ? static_cast<float>((now - range.min) / span) * travel : 0;
  float knob = ui.Animate(key + "-knob", in.pressed || in.held ? 10 : in.hovered ? 14 : 12, 120);
  slider.Add([&] {
    float railTop = (height - kRail) / 2;
    Box(ui, {.height = kRail,
             .fill = theme.track,
             .radius = kRail / 2,
             .absolute = true,
             .top = railTop,
             .right = kThumb / 2,
             .left = kThumb / 2});
    Box(ui, {.width = at,
             .height = kRail,
             .fill = theme.accent,
             .radius = kRail / 2,
             .absolute = true,
             .top = railTop,
             .left = kThumb / 2});
    El thumb =
        Box(ui,
            {.width = kThumb,
             .height = kThumb,
             .justify = Center,
             .align = Center,
             .fill = theme.thumb,
             .border = {1, theme.thumbBorder},
             .radius = 999,
             .absolute = true,
             .top = (height - kThumb) / 2,
             .left = at},
            [&] { Box(ui, {.width = knob, .height = knob, .fill = theme.accent, .radius = 999}); });
    if (ui.Focused(key)) ui.FocusRingOn(thumb);
  });
  // before is already snapped, so merely pulling an outside value into the range does not count as
  // a change.
  return now != before;
}

}  // namespace tavrin::ui
