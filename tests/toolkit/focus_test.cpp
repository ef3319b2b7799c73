// Keyboard focus: Tab order, activation, the ring after keyboard use only, scopes and their
// return, scrolling into view.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/toolkit/test_host.h"
#include "toolkit/modal.h"

namespace tavrin::ui {
namespace {

bool hasRing(const TestHost& host, std::string_view key) {
  const Node* n = const_cast<TestHost&>(host).runtime().Find(key);
  if (!n) return false;
  for (const Shadow& s : n->style.shadows)
    if (s.spread == kFocusRingWidth && !s.inset && s.blur == 0) return true;
  return false;
}

// Buttons in a row of 40 x 30 each; "b" disabled, "c" inside a disabled group, "d" inside a
// hidden layer, a plain box "e" that is no stop, and a dialog opened by "open".
struct FocusWindow {
  bool showB = true, showOpen = true, dialog = false;
  std::vector<std::string> clicks;
  TestHost host{400, 200, [this](Ui& ui) { build(ui); }};

  void button(Ui& ui, const std::string& key, bool disabled = false) {
    if (Pressable(ui, {.key = key, .width = 40, .height = 30, .disabled = disabled}).clicked())
      clicks.push_back(key);
  }
  void build(Ui& ui) {
    Row(ui, {.gap = 4}, [&] {
      button(ui, "a");
      if (showB) button(ui, "b");
      button(ui, "off", true);
      Row(ui, {.disabled = true}, [&] { button(ui, "c"); });
      Box(ui, {.passThrough = true}, [&] { button(ui, "d"); });
      Box(ui, {.key = "e", .width = 40, .height = 30});
      if (showOpen) button(ui, "open");
      button(ui, "z");
    });
    if (clicks.size() && clicks.back() == "open") dialog = true, clicks.push_back("opened");
    if (clicks.size() && clicks.back() == "ok") dialog = false, showOpen = false;
    Modal(ui, "dlg", dialog, {}, [&] {
      Row(ui, {.gap = 4}, [&] {
        button(ui, "ok");
        button(ui, "cancel");
      });
    });
  }
  void key(Key k, unsigned mods = NoMods) {
    host.KeyDown(k, mods);
    host.Frame();
  }
  const std::string& focused() { return host.runtime().FocusedKey(); }
};

TEST(Focus, TabVisitsEnabledShownStopsInBuildOrderAndWraps) {
  FocusWindow w;
  w.host.Frame();
  EXPECT_EQ(w.focused(), "");
  struct {
    unsigned mods;
    const char* want;
  } steps[] = {{NoMods, "a"}, {NoMods, "b"}, {NoMods, "open"}, {NoMods, "z"},
               {NoMods, "a"}, {Shift, "z"},  {Shift, "open"},  {Shift, "b"}};
  for (const auto& s : steps) {
    w.key(Key::Tab, s.mods);
    EXPECT_EQ(w.focused(), s.want);
  }
  w.showB = false;  // the focused element goes: Tab goes on from where it was
  w.host.Frame();
  w.key(Key::Tab);
  EXPECT_EQ(w.focused(), "open");
}

TEST(Focus, SpaceAndEnterClickTheFocusedElementOnly) {
  FocusWindow w;
  w.host.Frame();
  w.key(Key::Space);
  EXPECT_TRUE(w.clicks.empty());  // nothing focused
  w.key(Key::Tab);
  w.key(Key::Space);
  w.key(Key::Enter);
  w.key(Key::Enter, Ctrl);  // a chord is not an activation
  EXPECT_EQ(w.clicks, (std::vector<std::string>{"a", "a"}));
}

TEST(Focus, RingOnlyAfterKeyboardUseAndAPressHidesIt) {
  FocusWindow w;
  w.host.Frame();
  w.host.MoveTo("b");
  w.host.Press();
  w.host.Release();
  w.host.Frame();
  EXPECT_EQ(w.focused(), "b");  // a press focuses without a ring
  EXPECT_FALSE(hasRing(w.host, "b"));
  w.key(Key::Tab);
  EXPECT_EQ(w.focused(), "open");
  EXPECT_TRUE(hasRing(w.host, "open"));
  EXPECT_FALSE(hasRing(w.host, "b"));
  w.host.MoveTo("e");  // no stop: the press takes the focus away
  w.host.Press();
  w.host.Release();
  w.host.Frame();
  EXPECT_EQ(w.focused(), "");
  EXPECT_FALSE(hasRing(w.host, "open"));
}

TEST(Focus, DialogTakesTheFocusKeepsTabInsideAndGivesItBack) {
  FocusWindow w;
  w.host.Frame();
  w.key(Key::Tab, Shift);
  w.key(Key::Tab, Shift);
  ASSERT_EQ(w.focused(), "open");
  w.key(Key::Enter);
  EXPECT_TRUE(w.dialog);
  EXPECT_EQ(w.focused(), "ok");
  for (const char* want : {"cancel", "ok", "cancel"}) {
    w.key(Key::Tab);
    EXPECT_EQ(w.focused(), want);
  }
  w.key(Key::Escape);
  EXPECT_FALSE(w.dialog);
  EXPECT_EQ(w.focused(), "open");
  w.key(Key::Tab);
  EXPECT_EQ(w.focused(), "z");
}

// The choice made in a dialog removed the control that opened it: its neighbour takes the focus,
// so the keyboard goes on from where it was.
TEST(Focus, AChoiceThatRemovesTheOpenerLeavesTheFocusBesideIt) {
  FocusWindow w;
  w.host.Frame();
  w.key(Key::Tab, Shift);
  w.key(Key::Tab, Shift);
  ASSERT_EQ(w.focused(), "open");
  w.key(Key::Enter);
  ASSERT_EQ(w.focused(), "ok");
  w.key(Key::Enter);
  w.host.Frame();  // the dialog closes, giving the focus back to its opener
  w.host.Frame();  // which the choice then removes
  EXPECT_FALSE(w.dialog);
  EXPECT_FALSE(w.host.Exists("open"));
  EXPECT_EQ(w.focused(), "b");
  EXPECT_TRUE(hasRing(w.host, "b"));
  w.key(Key::Tab);
  EXPECT_EQ(w.focused(), "z");
}

TEST(Focus, TabScrollsTheFocusedElementIntoView) {
  TestHost host(200, 100, [](Ui& ui) {
    Scroll(ui, {.key = "page", .width = Fill, .height = Fill}, [&] {
      for (int i = 0; i < 10; ++i)
        Pressable(ui, {.key = "item-" + std::to_string(i), .width = 100, .height = 40});
    });
  });
  host.Frame();
  for (int i = 0; i < 5; ++i) host.KeyDown(Key::Tab);
  host.Frame();
  host.Frame();
  ASSERT_EQ(host.runtime().FocusedKey(), "item-4");
  Rect item = host.RectOf("item-4");
  EXPECT_GE(item.y, 0);
  EXPECT_LE(item.y + item.h, 100);
  host.KeyDown(Key::Tab, Shift);
  host.KeyDown(Key::Tab, Shift);
  host.KeyDown(Key::Tab, Shift);
  host.KeyDown(Key::Tab, Shift);
  host.Frame();
  host.Frame();
  EXPECT_EQ(host.RectOf("item-0").y, 0);
}

}  // namespace
}  // namespace tavrin::ui
