// Keys: one key names one element in a frame (a second is reported, and fails a test drawn on
// the test host); key scopes keep the keys of repeated parts apart; a key keeps one local value
// per type.
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <string>

#include "support/toolkit/test_host.h"
#include "toolkit/ui.h"

namespace tavrin::ui {
namespace {

TEST(Keys, AKeyGivenToTwoElementsFailsTheFrame) {
  TestHost host(200, 100, [](Ui& ui) {
    Row(ui, {}, [&] {
      Pressable(ui, {.key = "dup", .width = 50, .height = 50});
      Pressable(ui, {.key = "dup", .width = 50, .height = 50});
      Pressable(ui, {.key = "single", .width = 50, .height = 50});
    });
  });
#ifndef NDEBUG
  // A debug build stops at the frame itself, before any test host sees it.
  EXPECT_DEATH(host.Frame(), "a key named two elements");
#else
  testing::TestPartResultArray failures;
  {
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
    host.Frame();
  }
  ASSERT_EQ(failures.size(), 1);
  EXPECT_NE(std::string(failures.GetTestPartResult(0).message()).find("\"dup\""),
            std::string::npos);
  EXPECT_EQ(host.runtime().DuplicateKeys(), std::vector<std::string>{"dup"});
#endif
}

// Two rows build the same part, each in a scope of its own: their keys, clicks, local values,
// animations and focus stay apart.
TEST(Keys, ScopesKeepTheKeysOfRepeatedPartsApart) {
  int clicks[2] = {0, 0}, seen[2] = {0, 0};
  bool focused[2] = {false, false};
  TestHost host(200, 100, [&](Ui& ui) {
    Row(ui, {}, [&] {
      for (int row = 0; row < 2; ++row)
        ui.KeyScope("row-" + std::to_string(row), [&] {
          El menu = Pressable(ui, {.key = "menu", .width = 50, .height = 50});
          if (menu.clicked()) {
            ++clicks[row];
            ++ui.Local<int>("count");
            ui.RequestFocus("menu");
          }
          seen[row] = ui.Local<int>("count");
          focused[row] = ui.Focused("menu");
          EXPECT_EQ(ui.State("menu").hovered, menu.hovered());
          EXPECT_EQ(ui.ScopedKey("menu"), "row-" + std::to_string(row) + "/menu");
        });
    });
  });
  host.Frame();
  EXPECT_TRUE(host.runtime().DuplicateKeys().empty());
  EXPECT_EQ(host.RectOf("row-1/menu").x, 50);
  host.Click(75, 25);
  host.Frame();
  host.Frame();
  EXPECT_EQ(clicks[0], 0);
  EXPECT_EQ(clicks[1], 1);
  EXPECT_EQ(seen[0], 0);
  EXPECT_EQ(seen[1], 1);
  EXPECT_FALSE(focused[0]);
  EXPECT_TRUE(focused[1]);
  EXPECT_EQ(host.runtime().FocusedKey(), "row-1/menu");
}

TEST(Keys, AKeyKeepsOneLocalValuePerType) {
  int frames = 0;
  TestHost host(100, 100, [&](Ui& ui) {
    int& number = ui.Local<int>("state");
    std::string& text = ui.Local<std::string>("state");
    if (frames++ == 0) {
      number = 7;
      text = "seven";
    }
    EXPECT_EQ(number, 7);
    EXPECT_EQ(text, "seven");
  });
  host.Frame();
  host.Frame();
}

}  // namespace
}  // namespace tavrin::ui
