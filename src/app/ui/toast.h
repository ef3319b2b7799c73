#pragma once
// The short message in the middle of the command bar, clear of the page below; it ignores the
// pointer. Its icon and colour say whether it reports a success, a fact or a failure.

#include "app/ui/theme.h"
#include "toolkit/ui.h"

namespace tavrin::app {

struct App;

// A slot that takes the bar's free width between its two groups; empty without a toast.
void buildToastBanner(App& app, ui::Ui& ui, const SurfacePalette& p);

}  // namespace tavrin::app
