#pragma once
// A group of choices that is one stop of the Tab order, as radio buttons and segmented
// controls are: only the chosen element takes the focus by Tab, and while one of them has it,
// Left/Up and Right/Down move to the previous/next enabled choice (around the ends), focus it
// and return its index, for the caller to choose it:
//   El a = Pressable(ui, {.key = "seg-a"}), b = Pressable(ui, {.key = "seg-b"});
//   if (std::optional<int> next = RadioKeys(ui, {a, b}, chosen)) choose(*next);

#include <optional>
#include <vector>

#include "toolkit/ui.h"

namespace tavrin::ui {

std::optional<int> RadioKeys(Ui& ui, const std::vector<El>& choices, int chosen);

}  // namespace tavrin::ui
