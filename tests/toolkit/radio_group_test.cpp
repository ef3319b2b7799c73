// Radio groups: one stop of the Tab order, arrows move and choose, disabled choices skipped.
#include "toolkit/radio_group.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/toolkit/test_host.h"

namespace tavrin::ui {
namespace {

// The choices are the four Pressables of the row, of which the last, index 3, is disabled, so
// arrows can reach only 0, 1 and 2.
TEST(RadioKeys, TabStopsAtTheChoiceAndArrowsChooseAroundTheEnds) {
  int chosen = 1;
  TestHost host(300, 100, [&](Ui& ui) {
    Pressable(ui, {.key = "before", .width = 20, .height = 20});
    std::vector<El> choices;
    Row(ui, {}, [&] {
      for (int i = 0; i < 4; ++i)
        choices.push_back(Pressable(
            ui,
            {.key = "choice-" + std::to_string(i), .width = 20, .height = 20, .disabled = i == 3}));
    });
    // Called after the row is built, since it needs all four elements. An empty result leaves the
    // choice alone, so a zero index must not be mistaken for no result.
    if (std::optional<int> next = RadioKeys(ui, choices, chosen)) chosen = *next;
    Pressable(ui, {.key = "after", .width = 20, .height = 20});
  });
  auto key = [&](Key k, unsigned mods = NoMods) {
    host.KeyDown(k, mods);
    host.Frame();
  };
  host.Frame();
  // The first Tab lands on "before", the second on the chosen choice 1 rather than on choice 0.
  key(Key::Tab);
  key(Key::Tab);
  EXPECT_EQ(host.runtime().FocusedKey(), "choice-1");
  // From 1, Right gives 2; Down passes disabled 3 and wraps to 0; Left wraps back past 3 to 2; Up
  // gives 1.
  struct {
    Key key;
    int want;
  } steps[] = {{Key::Right, 2}, {Key::Down, 0}, {Key::Left, 2}, {Key::Up, 1}};
  for (const auto& s : steps) {
    key(s.key);
    EXPECT_EQ(chosen, s.want);
    EXPECT_EQ(host.runtime().FocusedKey(), "choice-" + std::to_string(s.want));
  }
  key(Key::Tab);
  EXPECT_EQ(host.runtime().FocusedKey(), "after");
  key(Key::Tab, Shift);
  EXPECT_EQ(host.runtime().FocusedKey(), "choice-1");
  key(Key::Tab, Shift);
  EXPECT_EQ(host.runtime().FocusedKey(), "before");
}

}  // namespace
}  // namespace tavrin::ui
