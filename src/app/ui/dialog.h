#pragma once
// The confirmation dialog over the whole window, and the permanent-deletion question.

#include <functional>
#include <string>

#include "app/ui/theme.h"
#include "toolkit/ui.h"

namespace tavrin::app {

struct App;

struct ConfirmDialogSpec {
  std::string Key{};  // identity; the buttons' keys are derived from it
  const ui::SvgIcon* Icon = nullptr;
  std::string Title{};
  std::string Message{};  // none shown when empty
  std::string ConfirmLabel{};
  std::string CancelLabel{};
  bool Danger = false;  // red primary button and badge
};

struct DialogAnswer {
  bool confirmed = false;
  bool cancelled = false;
};

// A dialog's card over a scrim: a header with an optional badge and the title, the body, a
// divider and the footer (its buttons). Call on every frame, open or not, so that the scrim can
// fade; Escape and a click on the scrim close it.
struct DialogCardSpec {
  std::string Key{};
  const ui::SvgIcon* Icon = nullptr;
  std::string Title{};
  bool Danger = false;
  float Width = 420;
  float MaxHeight = ui::kNone;  // beyond it the body shrinks (a scroll area in it scrolls)
};
void renderDialogCard(ui::Ui& ui, bool& open, const SurfacePalette& p, const DialogCardSpec& card,
                      const std::function<void()>& body, const std::function<void()>& footer);

// Call on every frame, open or not, so that the scrim can fade. Escape and a click on the
// scrim close it without an answer.
DialogAnswer renderConfirmDialog(ui::Ui& ui, bool& open, const SurfacePalette& p,
                                 const ConfirmDialogSpec& dialog);
// True when clicked in this frame.
bool renderDialogButton(ui::Ui& ui, const std::string& key, const std::string& text, bool primary,
                        bool danger, const SurfacePalette& p);
// Applies permanent deletion only when the user confirms.
void buildDeleteConfirmModal(App& app, ui::Ui& ui, const SurfacePalette& p);
// Closing during a batch: stop it and quit, or go on.
void buildQuitConfirmModal(App& app, ui::Ui& ui, const SurfacePalette& p);

}  // namespace tavrin::app
