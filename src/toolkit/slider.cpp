// Step slider (slider.h).
#include "toolkit/slider.h"

#include <algorithm>
#include <cmath>

namespace tavrin::ui {
namespace {

constexpr float kThumb = 20, kRail = 4, kHeight = 24;

struct SliderLocal {
  bool focused = false, byKeyboard = false;
};

}  // namespace

double StepRange::Snap(double v) const {
  double hi = std::max(min, max);
  v = std::clamp(v, min, hi);
  if (step > 0) v = std::min(hi, min + std::round((v - min) / step) * step);
  return v;
}

bool StepSlider(Ui& ui, Style style, double& value, StepRange range) {
  if (style.height.kind != SizeKind::Fixed) style.height = kHeight;
  style.pressable = true;
  if (!style.cursor) style.cursor = Cursor::Default;
  bool disabled = style.disabled;
  if (disabled) style.opacity *= 0.45f;
  const std::string key = style.key;
  const Size width = style.width;
  const float height = style.height.value;
  El slider = Box(ui, std::move(style));
  SliderLocal& local = ui.Local<SliderLocal>(key + "/slider");

  Rect last = slider.rect();
  float w = width.kind == SizeKind::Fixed ? width.value : last.w;
  float travel = std::max(1.0f, w - kThumb);
  double before = range.Snap(value), now = before;
  Interaction in = slider.interaction();

  for (const PointerPress& p : ui.Presses())
    if (p.button == Button::Primary) {
      local.focused = !disabled && p.target == key;
      local.byKeyboard = false;
    }
  if (!disabled && (in.held || in.clicked) && last.w > 0) {
    double t = std::clamp((ui.PointerX() - last.x - kThumb / 2) / (last.w - kThumb), 0.0f, 1.0f);
    now = range.Snap(range.min + t * (range.max - range.min));
  }
  if (local.focused && !disabled) {
    double step = range.step > 0 ? range.step : (range.max - range.min) / 10;
    auto stepTo = [&](Key k, double to) {
      if (ui.KeyPressed(k)) now = range.Snap(to), local.byKeyboard = true;
    };
    stepTo(Key::Left, now - step);
    stepTo(Key::Down, now - step);
    stepTo(Key::Right, now + step);
    stepTo(Key::Up, now + step);
    stepTo(Key::Home, range.min);
    stepTo(Key::End, range.max);
  }
  value = now;

  const Theme& theme = ui.CurrentTheme();
  double span = range.max - range.min;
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
    std::vector<Shadow> ring;
    if (local.focused && local.byKeyboard) ring.push_back({0, 0, 0, 2, theme.text});
    Box(ui,
        {.width = kThumb,
         .height = kThumb,
         .justify = Center,
         .align = Center,
         .fill = theme.thumb,
         .border = {1, theme.thumbBorder},
         .radius = 999,
         .shadows = std::move(ring),
         .absolute = true,
         .top = (height - kThumb) / 2,
         .left = at},
        [&] { Box(ui, {.width = knob, .height = knob, .fill = theme.accent, .radius = 999}); });
  });
  return now != before;
}

}  // namespace tavrin::ui
