// Layout rules as a table of small trees and the rectangles they must produce; scrolling.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/toolkit/test_host.h"
#include "toolkit/ui.h"

namespace tavrin::ui {
namespace {

// One expected result: the key of an element in the case's tree and the rectangle it must have
// after a frame, in window coordinates.
struct Want {
  std::string key;
  Rect rect;
};

// One row of the table: a tree to build and the elements to check in it. Elements left out of want
// are not checked, so a case lists only those that show its rule.
struct LayoutCase {
  std::string name;
  std::function<void(Ui&)> build;
  std::vector<Want> want;
};

// Builds a childless box. The key and both sizes are written over whatever extra holds, so a case
// can pass the other style fields through extra but not these three.
El Leaf(Ui& ui, std::string key, Size w, Size h, Style extra = {}) {
  extra.key = std::move(key);
  extra.width = w;
  extra.height = h;
  return Box(ui, std::move(extra));
}

TEST(Layout, PlacesElementsByTheLayoutRules) {
  const LayoutCase cases[] = {
      {"row with padding and gap",
       [](Ui& ui) {
         // Two padding values mean vertical, then horizontal: a starts at (10, 5), and b at 10 +
         // 20 + 4 = 34.
         Row(ui, {.width = Fill, .height = 40, .padding = {5, 10}, .gap = 4}, [&] {
           Leaf(ui, "a", 20, 10);
           Leaf(ui, "b", 30, 10);
         });
       },
       {{"a", {10, 5, 20, 10}}, {"b", {34, 5, 30, 10}}}},
      {"grow factors share the free space",
       [](Ui& ui) {
         Row(ui, {.width = 300, .height = 10}, [&] {
           Leaf(ui, "a", Fit, Fill, {.grow = 1});
           Leaf(ui, "b", Fit, Fill, {.grow = 2});
         });
       },
       {{"a", {0, 0, 100, 10}}, {"b", {100, 0, 200, 10}}}},
      {"grow shares ignore content width (equal cards)",
       [](Ui& ui) {
         Row(ui, {.width = 300, .height = 30}, [&] {
           // The 80 of padding must not enlarge a's share. If growth were added on top of the
           // content, the free 220 would split three ways and a would come out near 153 instead of
           // 100.
           Leaf(ui, "a", Fit, Fill, {.grow = 1, .padding = {0, 40}});
           Leaf(ui, "b", Fit, Fill, {.grow = 1});
           Leaf(ui, "c", Fit, Fill, {.grow = 1});
         });
       },
       {{"a", {0, 0, 100, 30}}, {"b", {100, 0, 100, 30}}, {"c", {200, 0, 100, 30}}}},
      {"fractional grow gives proportional widths",
       [](Ui& ui) {
         // The factors add up to 1, so each is directly a fraction of the 200: 50 and 150.
         Row(ui, {.width = 200, .height = 2}, [&] {
           Leaf(ui, "done", Fit, Fill, {.grow = 0.25f});
           Leaf(ui, "rest", Fit, Fill, {.grow = 0.75f});
         });
       },
       {{"done", {0, 0, 50, 2}}, {"rest", {50, 0, 150, 2}}}},
      {"spread puts first at start, last at end",
       [](Ui& ui) {
         // The children take 60 of 200; the 140 left over makes two gaps of 70, which puts b at 20
         // + 70 = 90.
         Row(ui, {.width = 200, .height = 10, .justify = Spread}, [&] {
           Leaf(ui, "a", 20, 10);
           Leaf(ui, "b", 20, 10);
           Leaf(ui, "c", 20, 10);
         });
       },
       {{"a", {0, 0, 20, 10}}, {"b", {90, 0, 20, 10}}, {"c", {180, 0, 20, 10}}}},
      {"centre on both axes",
       [](Ui& ui) {
         Row(ui, {.width = 100, .height = 50, .justify = Center, .align = Center},
             [&] { Leaf(ui, "a", 20, 10); });
       },
       {{"a", {40, 20, 20, 10}}}},
      {"column justified to the end",
       [](Ui& ui) {
         Column(ui, {.width = 50, .height = 100, .justify = End}, [&] { Leaf(ui, "a", 50, 10); });
       },
       {{"a", {0, 90, 50, 10}}}},
      {"box stacks children; justify horizontal, align vertical",
       [](Ui& ui) {
         // Children of a box do not push each other along: each is placed as if alone, so a and b
         // overlap. For a that is x = 100 - 20 and y = (100 - 10) / 2.
         Box(ui, {.width = 100, .height = 100, .justify = End, .align = Center}, [&] {
           Leaf(ui, "a", 20, 10);
           Leaf(ui, "b", 30, 30);
         });
       },
       {{"a", {80, 45, 20, 10}}, {"b", {70, 35, 30, 30}}}},
      {"fill stretches across the padded column",
       [](Ui& ui) {
         Column(ui, {.width = 200, .height = 50, .padding = 10}, [&] { Leaf(ui, "a", Fill, 10); });
       },
       {{"a", {10, 10, 180, 10}}}},
      {"maximum width caps a grower; the other takes the rest",
       [](Ui& ui) {
         Row(ui, {.width = 300, .height = 10}, [&] {
           // An equal split would give 150 each. The cap holds a at 50, and the 100 it cannot use
           // goes to b rather than staying empty.
           Leaf(ui, "a", Fit, 10, {.grow = 1, .maxWidth = 50});
           Leaf(ui, "b", Fit, 10, {.grow = 1});
         });
       },
       {{"a", {0, 0, 50, 10}}, {"b", {50, 0, 250, 10}}}},
      {"minimum width holds a grower",
       [](Ui& ui) {
         Row(ui, {.width = 100, .height = 10}, [&] {
           // An equal split would be 50 each; a is held at 70, so b must give up 20 and ends at
           // 30.
           Leaf(ui, "a", Fit, 10, {.grow = 1, .minWidth = 70});
           Leaf(ui, "b", Fit, 10, {.grow = 1});
         });
       },
       {{"a", {0, 0, 70, 10}}, {"b", {70, 0, 30, 10}}}},
      {"overflow shrinks shrinkable children down to their minimum",
       [](Ui& ui) {
         Row(ui, {.width = 100, .height = 10}, [&] {
           // The rows want 160 in a width of 100, so each loses 30 of the 60 too much. The minimum
           // of 0 lets them become narrower than the 80 wide leaf inside.
           Row(ui, {.key = "a", .minWidth = 0}, [&] { Leaf(ui, "a1", 80, 10); });
           Row(ui, {.key = "b", .minWidth = 0}, [&] { Leaf(ui, "b1", 80, 10); });
         });
       },
       {{"a", {0, 0, 50, 10}}, {"b", {50, 0, 50, 10}}}},
      {"a child that does not shrink keeps its size",
       [](Ui& ui) {
         Row(ui, {.width = 100, .height = 10}, [&] {
           // With a fixed at 80, b alone absorbs the overflow of 60 and keeps 20.
           Row(ui, {.key = "a", .shrink = false, .minWidth = 0}, [&] { Leaf(ui, "a1", 80, 10); });
           Row(ui, {.key = "b", .minWidth = 0}, [&] { Leaf(ui, "b1", 80, 10); });
         });
       },
       {{"a", {0, 0, 80, 10}}, {"b", {80, 0, 20, 10}}}},
      {"fit size sums children, gaps and padding",
       [](Ui& ui) {
         Column(ui, {}, [&] {
           // Width is 4 + 10 + 2 + 10 + 4 = 30. Height follows the taller child: 4 + 12 + 4 = 20.
           Row(ui, {.key = "r", .padding = 4, .gap = 2}, [&] {
             Leaf(ui, "a", 10, 10);
             Leaf(ui, "b", 10, 12);
           });
         });
       },
       {{"r", {0, 0, 30, 20}}, {"b", {16, 4, 10, 12}}}},
      {"margins space a child inside its parent",
       [](Ui& ui) {
         Row(ui, {.width = 100, .height = 20}, [&] {
           // Four values run top, right, bottom, left. The right margin of 6 also pushes the next
           // sibling: b starts at 8 + 10 + 6 = 24.
           Leaf(ui, "a", 10, 10, {.margin = {4, 6, 0, 8}});
           Leaf(ui, "b", 10, 10);
         });
       },
       {{"a", {8, 4, 10, 10}}, {"b", {24, 0, 10, 10}}}},
      {"absolute children sit against the parent's edges",
       [](Ui& ui) {
         Box(ui, {.width = 200, .height = 100, .padding = 30}, [&] {
           // Offsets count from the parent's outer edges, not from inside its padding of 30: x =
           // 200 - 10 - 20 = 170, y = 100 - 5 - 10 = 85.
           Leaf(ui, "corner", 20, 10, {.absolute = true, .right = 10, .bottom = 5});
           Leaf(ui, "cover", Fill, Fill, {.absolute = true});
           // Offsets on two opposite edges stretch a Fit width between them, so the band is 200
           // wide.
           Leaf(ui, "band", Fit, 2, {.absolute = true, .right = 0, .bottom = 0, .left = 0});
         });
       },
       {{"corner", {170, 85, 20, 10}}, {"cover", {0, 0, 200, 100}}, {"band", {0, 98, 200, 2}}}},
      {"translation and scale move the screen rectangle",
       [](Ui& ui) {
         Box(ui, {.width = 200, .height = 200}, [&] {
           Leaf(ui, "moved", 20, 20, {.dx = 5, .dy = -3});
           // Scaling is about the element's centre: the 40 pixel square laid out at 100 has its
           // centre at 120, so at half size it starts at 110.
           Leaf(ui, "half", 40, 40, {.margin = {100, 0, 0, 100}, .scale = 0.5f});
         });
       },
       {{"moved", {5, -3, 20, 20}}, {"half", {110, 110, 20, 20}}}},
  };
  for (const LayoutCase& c : cases) {
    // A new host for each case, as the cases reuse keys such as "a" and must not see each other's
    // state.
    TestHost host(400, 300, c.build);
    host.Frame();
    for (const Want& w : c.want) {
      Rect got = host.RectOf(w.key);
      // The tolerance allows for rounding in the float arithmetic of shares; the case name and key
      // tell which row of the table failed.
      EXPECT_NEAR(got.x, w.rect.x, 0.01) << c.name << ": " << w.key;
      EXPECT_NEAR(got.y, w.rect.y, 0.01) << c.name << ": " << w.key;
      EXPECT_NEAR(got.w, w.rect.w, 0.01) << c.name << ": " << w.key;
      EXPECT_NEAR(got.h, w.rect.h, 0.01) << c.name << ": " << w.key;
    }
  }
}

TEST(Layout, ScrollAreaScrollsByWheelWithinItsContent) {
  TestHost host(200, 100, [](Ui& ui) {
    Scroll(ui, {.key = "list", .width = Fill, .height = Fill}, [&] {
      // Ten rows of 30 make 300 of content in a view of 100, so the offset can run from 0 to 200.
      for (int i = 0; i < 10; ++i) Leaf(ui, "item-" + std::to_string(i), Fill, 30);
    });
  });
  host.Frame();
  host.Move(50, 50);
  host.Wheel(45);
  host.Frame();
  EXPECT_FLOAT_EQ(host.RectOf("item-0").y, -45);
  // Far more than is left: the offset stops at 200, which puts the last row at 270 - 200 = 70.
  host.Wheel(10000);
  host.Frame();
  EXPECT_FLOAT_EQ(host.RectOf("item-9").y, 70);  // last row ends at the bottom edge
  host.Wheel(-10000);
  host.Frame();
  EXPECT_FLOAT_EQ(host.RectOf("item-0").y, 0);
}

// The command bar's row as a view writes it: spread ends, padding 2/16/8/16, height 46.
TEST(Layout, CommandBarRowReadsLikeItsLayoutTable) {
  const Color chrome = Hex("#00000000"), divider = Hex("#0000001A"), text = Hex("#1A1A1A");
  const Color buttonBg = Hex("#FFFFFFD6"), buttonHover = Hex("#FFFFFFF5"),
              buttonPressed = Hex("#F3F3F3E0"), buttonBorder = Hex("#00000014");
  // The builder captures these by reference, so changing them between frames changes what the next
  // frame builds.
  bool processing = false, picked = false;
  float navT = 1;
  TestHost host(820, 588, [&](Ui& ui) {
    Row(ui,
        {.width = Fill,
         .height = 46,
         .padding = {2, 16, 8, 16},
         .justify = Spread,
         .align = Center,
         .fill = chrome,
         .color = text},
        [&] {
          Box(ui, {.height = 32, .minWidth = 32, .align = Center}, [&] {
            // At navT = 1 the shift is -16 * 0 = 0 and the group is opaque, so the positions
            // checked below are the resting ones.
            Row(ui, {.gap = 8, .align = Center, .opacity = navT, .dx = -16 * (1 - navT)}, [&] {
              El add = Pressable(ui, {.key = "cmd-add-btn",
                                      .height = 32,
                                      .padding = {0, 12},
                                      .gap = 6,
                                      .justify = Center,
                                      .align = Center,
                                      .border = {1, buttonBorder},
                                      .radius = 5,
                                      .disabled = processing,
                                      .label = "Add",
                                      .tooltip = "Add photos"});
              // The fill is chosen after the element exists because it depends on the element's
              // own state. Pressed is tested before hovered, since a button held under the pointer
              // can be both.
              add.style().fill = add.pressed()   ? buttonPressed
                                 : add.hovered() ? buttonHover
                                                 : buttonBg;
              add.Add([&] { Text(ui, "Add", {.fontSize = 13}); });
              if (add.clicked()) picked = true;
              Box(ui, {.key = "mode-switcher", .width = 72, .height = 32});
            });
          });
          Row(ui, {.gap = 4, .justify = End, .align = Center}, [&] {
            // The side margins add to the row's gap: 6 + 1 + 6 is taken up, with 4 more before the
            // next button.
            Box(ui, {.key = "cmd-divider",
                     .width = 1,
                     .height = 16,
                     .margin = {0, 6},
                     .fill = divider});
            for (const char* key : {"cmd-stats-btn", "cmd-settings-btn"})
              Pressable(ui, {.key = key,
                             .width = 36,
                             .height = 32,
                             .justify = Center,
                             .align = Center,
                             .radius = 5});
          });
        });
  });
  host.Frame();
  Rect add = host.RectOf("cmd-add-btn");
  EXPECT_EQ(add.x, 16);
  EXPECT_EQ(add.y, 4);  // centred in the 36 between the paddings
  // The Add button's width depends on its measured text, so the neighbour is checked relative to
  // it: its right edge plus the gap of 8.
  EXPECT_EQ(host.RectOf("mode-switcher").x, add.x + add.w + 8);
  EXPECT_EQ(host.RectOf("cmd-settings-btn").x, 820 - 16 - 36);
  EXPECT_EQ(host.RectOf("cmd-stats-btn").x, 820 - 16 - 36 - 4 - 36);
  EXPECT_EQ(host.RectOf("cmd-divider").x, 820 - 16 - 36 - 4 - 36 - 4 - 6 - 1);
  EXPECT_EQ(host.RectOf("cmd-divider").y, 12);
  EXPECT_EQ(host.LabelOf("cmd-add-btn"), "Add");

  host.MoveTo("cmd-add-btn");
  host.Press();
  // A frame between press and release lets the builder see the button held down; the click is seen
  // in the frame after the release.
  host.Frame();
  EXPECT_EQ(host.FillOf("cmd-add-btn"), buttonPressed);
  host.Release();
  host.Frame();
  EXPECT_TRUE(picked);

  processing = true;
  // The builder only ever sets picked to true, so it must be cleared here for the check below to
  // mean anything. The pointer is still over the button from before.
  picked = false;
  host.Press();
  host.Release();
  host.Frame();
  EXPECT_TRUE(host.DisabledOf("cmd-add-btn"));
  EXPECT_FALSE(picked);
}

TEST(Layout, ScrollbarThumbDragsTheContent) {
  int clicks = 0;
  TestHost host(200, 100, [&](Ui& ui) {
    Scroll(ui, {.key = "list", .width = Fill, .height = Fill}, [&] {
      // The row fills the width, so it also lies under the scrollbar and would count a click if
      // the press reached it.
      if (Pressable(ui, {.key = "item", .width = Fill, .height = 400}).clicked()) ++clicks;
    });
  });
  host.Frame();
  // Content 400 in a view of 100: the thumb is 25 long and travels 75 for 300 of content.
  host.Move(196, 10);
  host.Press();
  // The pointer moves 30 of the thumb's 75 of travel, and each pixel stands for 300 / 75 = 4 of
  // content: 120.
  host.Move(196, 40);
  host.Frame();
  EXPECT_FLOAT_EQ(host.RectOf("item").y, -120);
  // The drag goes on below the window's bottom edge; 390 * 4 would be 1560, so the offset stops at
  // its limit of 300.
  host.Move(196, 400);
  host.Release();
  host.Frame();
  EXPECT_FLOAT_EQ(host.RectOf("item").y, -300);
  EXPECT_EQ(clicks, 0);  // the thumb took the press, not the row under it
}

}  // namespace
}  // namespace tavrin::ui
