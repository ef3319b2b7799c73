#pragma once
// Modal layer: while `open` it covers the whole window above everything else, takes the
// pointer (nothing under it reacts), and Shortcut() answers false. Escape or a click on the
// scrim outside the content clears `open`; neither is a choice of the content. The scrim fades
// in over 150 ms and out over 110 ms (the content goes at once when the layer closes). The open
// layer is a focus scope: its first focusable element takes the focus (unless the content asks
// for another, ui.RequestFocus), and what had the focus before gets it back when it closes.
// Call it on every frame, closed or not, so that it can fade:
//   Modal(ui, "delete-confirm-dialog-layer", app.showDeleteConfirmModal,
//         {.padding = 24, .fill = p.DialogScrim}, [&] { DialogCard(...); });
// The style gives padding and the scrim colour (the theme's scrim when none); the content is
// centred; its label names the dialog. Returns true while the layer is shown.

#include <optional>
#include <string_view>

#include "toolkit/ui.h"

namespace tavrin::ui {

namespace detail {
std::optional<El> ModalLayer(Ui& ui, std::string_view key, bool& open, Style scrim);
El ModalContent(Ui& ui, std::string_view key);
}  // namespace detail

template <typename F>
bool Modal(Ui& ui, std::string_view key, bool& open, Style scrim, F&& content) {
  std::optional<El> layer = detail::ModalLayer(ui, key, open, std::move(scrim));
  if (!layer) return false;
  if (open) layer->Add([&] { detail::ModalContent(ui, key).Add(content); });
  return true;
}

}  // namespace tavrin::ui
