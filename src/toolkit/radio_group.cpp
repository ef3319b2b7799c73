// Radio groups (radio_group.h).
#include "toolkit/radio_group.h"

namespace tavrin::ui {

std::optional<int> RadioKeys(Ui& ui, const std::vector<El>& choices, int chosen) {
  const int n = static_cast<int>(choices.size());
  bool focused = false;
  for (int i = 0; i < n; ++i) {
    El e = choices[i];
    Style& s = e.style();
    focused = focused || ui.Focused(s.key);
    // With nothing chosen the first choice is the Tab stop, so the group stays reachable.
    s.focusable = i == chosen || (chosen < 0 && i == 0);
  }
  if (!focused || n == 0) return std::nullopt;
  int step = ui.KeyPressed(Key::Right) || ui.KeyPressed(Key::Down) ? 1
             : ui.KeyPressed(Key::Left) || ui.KeyPressed(Key::Up)  ? -1
                                                                   : 0;
  if (step == 0) return std::nullopt;
  for (int at = chosen, tries = 0; tries < n; ++tries) {
    // The second modulo undoes a negative remainder: from 0 a step of -1 among 3 gives 2.
    at = ((at + step) % n + n) % n;
    El e = choices[at];
    if (!e.enabled()) continue;
    // Back at the start: no other choice is enabled.
    if (at == chosen) return std::nullopt;
    // The loop above made the old choice the Tab stop, so it moves here along with the focus.
    for (int i = 0; i < n; ++i) {
      El other = choices[i];
      other.style().focusable = i == at;
    }
    ui.RequestFocus(e.style().key);
    return at;
  }
  return std::nullopt;
}

}  // namespace tavrin::ui
