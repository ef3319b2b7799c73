// Rehearsals: a view run off screen in short steps, leaving the window's frame, focus, keyed
// state, clipboard and accessibility tree as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/toolkit/test_host.h"
#include "toolkit/ui.h"

namespace tavrin::ui {
namespace {

// Two buttons, the first focused from the keyboard, and a counter kept for the key "count".
struct Window {
  int count = 0;  // the window's own value under "count", as its last frame read it
  TestHost host{300, 120, [this](Ui& ui) {
                  count = ui.Local<int>("count");
                  Row(ui, {.gap = 4, .fill = Hex("#20A0E0")}, [&] {
                    Pressable(ui, {.key = "a", .width = 60, .height = 30, .label = "A"});
                    Pressable(ui, {.key = "b", .width = 60, .height = 30, .label = "B"});
                  });
                }};
};

// Texts in three styles (two of them twice), a key the window uses too, and every way a view
// could reach the window: keyed state, focus, a copy and a frame request.
int rehearsed = 0;
void rehearsedView(Ui& ui) {
  ++rehearsed;
  ui.Local<int>("count") = 99;
  ui.RequestFocus("b");
  ui.CopyText("rehearsed");
  Column(ui, {.key = "rehearsed-only", .fill = Hex("#E02020")}, [&] {
    Text(ui, "one", {.fontSize = 10});
    Text(ui, "two", {.fontSize = 12, .weight = 600});
    Text(ui, "three", {.fontSize = 10});
    Text(ui, "four", {.fontSize = 14});
    Text(ui, "five", {.fontSize = 12, .weight = 600});
    Pressable(ui, {.key = "a", .width = 200, .height = 80, .label = "Rehearsed"});
  });
}

TEST(Rehearsal, RunsTheViewInStepsOffScreenAndLeavesTheWindowAsItWas) {
  Window w;
  w.host.Assist();
  w.host.Frame();
  w.host.KeyDown(Key::Tab);
  w.host.Frame();
  ASSERT_EQ(w.host.runtime().FocusedKey(), "a");
  const Color before = w.host.PixelAt(150, 15);
  const size_t described = w.host.runtime().Tree().nodes.size();

  rehearsed = 0;
  w.host.runtime().Rehearse(rehearsedView, {300, 200});
  int steps = 1;
  while (w.host.runtime().RehearseNext()) ++steps;
  // The build, one step for each of the three styles, the layout, and a frame that paints.
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(rehearsed, 2);
  EXPECT_FALSE(w.host.runtime().RehearseNext());

  const FrameResult r = w.host.Frame();
  EXPECT_FALSE(r.wantsFrame);
  EXPECT_EQ(w.count, 0);
  EXPECT_EQ(w.host.runtime().FocusedKey(), "a");
  EXPECT_TRUE(w.host.runtime().FocusVisible());
  EXPECT_FALSE(w.host.Exists("rehearsed-only"));
  EXPECT_EQ(w.host.RectOf("a").w, 60);
  EXPECT_EQ(w.host.Clipboard(), "");
  EXPECT_EQ(w.host.runtime().Tree().nodes.size(), described);
  EXPECT_EQ(w.host.PixelAt(150, 15), before);
  EXPECT_EQ(rehearsed, 2);
}

TEST(Rehearsal, AViewWithoutTextTakesThreeStepsAndQueuedOnesRunInTurn) {
  Window w;
  w.host.Frame();
  std::vector<std::string> ran;
  w.host.runtime().Rehearse([&](Ui&) { ran.push_back("first"); }, {10, 10});
  w.host.runtime().Rehearse([&](Ui&) { ran.push_back("second"); }, {10, 10});
  int steps = 1;
  while (w.host.runtime().RehearseNext()) ++steps;
  EXPECT_EQ(steps, 6);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "first", "second", "second"}));
}

}  // namespace
}  // namespace tavrin::ui
