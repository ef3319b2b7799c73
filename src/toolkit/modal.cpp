// Modal layer (modal.h).
#include "toolkit/modal.h"

#include <string>

namespace tavrin::ui {
namespace {
constexpr int kModalZ = 1000;
constexpr double kFadeInMs = 150, kFadeOutMs = 110;
}  // namespace

namespace detail {

std::optional<El> ModalLayer(Ui& ui, std::string_view key, bool& open, Style scrim) {
  std::string k(key);
  if (open && (ui.KeyPressed(Key::Escape) || ui.State(k).clicked)) open = false;
  float shown = ui.Animate(k + "-fade", open ? 1 : 0, open ? kFadeInMs : kFadeOutMs);
  if (!open && shown <= 0.001f) return std::nullopt;
  Color fill = scrim.fill.Visible() ? scrim.fill : ui.CurrentTheme().scrim;
  std::optional<El> layer;
  ui.AtRoot([&] {
    scrim.key = k;
    scrim.width = scrim.height = Fill;
    scrim.justify = scrim.align = Center;
    scrim.fill = fill.WithAlpha(shown);
    scrim.absolute = true;
    scrim.top = scrim.left = 0.0f;
    scrim.z = kModalZ;
    // Closing: the fading scrim no longer holds the pointer or the shortcuts.
    scrim.pressable = scrim.modal = open;
    scrim.passThrough = !open;
    scrim.cursor = Cursor::Default;
    layer = Box(ui, std::move(scrim));
  });
  if (open) ui.FocusScope(*layer);
  if (Semantics* s = layer->semantic()) s->role = Role::Presentation;
  return layer;
}

// Presses on the content are its own, never a click on the scrim; the content is no stop of
// the Tab order.
El ModalContent(Ui& ui, std::string_view key) {
  El content =
      Box(ui, {.key = std::string(key) + "-content", .pressable = true, .cursor = Cursor::Default});
  if (Semantics* s = content.semantic())
    s->role = Role::Dialog, s->name = ui.NodeAt(ui.NodeAt(content.index()).parent).style.label;
  return content;
}

}  // namespace detail
}  // namespace tavrin::ui
