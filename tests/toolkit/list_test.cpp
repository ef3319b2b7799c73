// Virtualised list: selection rules, rows built only in view, scrolling, row states.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "support/toolkit/test_host.h"
#include "toolkit/list.h"

namespace tavrin::ui {
namespace {

std::string itemKey(int i) {
  return "item-" + std::to_string(i);
}

const ListSpec kFive{.count = 5, .rowHeight = 20, .keyOf = itemKey};

TEST(ListSelection, ClicksFollowTheDesktopRules) {
  struct Case {
    const char* name;
    Selection before;
    std::string anchor;
    int clicked;
    unsigned mods;
    Selection want;
    std::string wantAnchor;
  } cases[] = {
      {"plain click selects one", {"item-0", "item-3"}, "item-0", 2, NoMods, {"item-2"}, "item-2"},
      {"ctrl adds", {"item-0"}, "item-0", 2, Ctrl, {"item-0", "item-2"}, "item-2"},
      {"ctrl removes", {"item-0", "item-2"}, "item-0", 2, Ctrl, {"item-0"}, "item-2"},
      {"shift ranges downwards",
       {"item-1"},
       "item-1",
       3,
       Shift,
       {"item-1", "item-2", "item-3"},
       "item-1"},
      {"shift ranges upwards and replaces",
       {"item-4", "item-0"},
       "item-4",
       2,
       Shift,
       {"item-2", "item-3", "item-4"},
       "item-4"},
      {"shift without anchor selects one", {}, "", 3, Shift, {"item-3"}, "item-3"},
      {"shift with a vanished anchor selects one",
       {"gone"},
       "gone",
       1,
       Shift,
       {"item-1"},
       "item-1"},
      {"ctrl+shift adds the range",
       {"item-0"},
       "item-3",
       4,
       Ctrl | Shift,
       {"item-0", "item-3", "item-4"},
       "item-3"},
      {"alt counts as plain", {"item-0"}, "item-0", 1, Alt, {"item-1"}, "item-1"},
  };
  for (const Case& c : cases) {
    Selection sel = c.before;
    ListState state;
    state.anchor = c.anchor;
    SelectByClick(sel, state, kFive, c.clicked, c.mods);
    EXPECT_EQ(sel, c.want) << c.name;
    EXPECT_EQ(state.anchor, c.wantAnchor) << c.name;
  }
}

// A 200 x 100 window holding one list of 20-pixel rows with gap 2 and padding 4.
struct ListWindow {
  int count = 10000;
  ListState state;
  Selection selection;
  std::vector<int> built;
  std::vector<ListRow> rows;
  Theme theme = Theme::For(false);
  bool themed = false;
  TestHost host{200, 100, [this](Ui& ui) { build(ui); }};

  void build(Ui& ui) {
    built.clear();
    rows.clear();
    auto list = [&] {
      VirtualList(ui, {.key = "list", .width = Fill, .height = Fill, .padding = 4, .gap = 2}, state,
                  selection, {.count = count, .rowHeight = 20, .keyOf = itemKey}, [&](ListRow& r) {
                    built.push_back(r.index);
                    rows.push_back(r);
                  });
    };
    if (themed)
      Themed(ui, {.width = Fill, .height = Fill}, theme, list);
    else
      list();
  }
  const ListRow* row(int index) const {
    for (const ListRow& r : rows)
      if (r.index == index) return &r;
    return nullptr;
  }
};

TEST(VirtualList, BuildsOnlyTheRowsInView) {
  ListWindow w;
  w.host.Frame();
  // 100 pixels of view, 22 per row: rows 0-4 and no further.
  EXPECT_EQ(w.built, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(w.host.Exists("list/item-4"));
  EXPECT_FALSE(w.host.Exists("list/item-5"));
  EXPECT_EQ(w.host.RectOf("list/item-1").y, 4 + 22);

  w.state.scrollY = 22 * 5000 + 11;  // the application scrolls
  w.host.Frame();
  ASSERT_FALSE(w.built.empty());
  EXPECT_EQ(w.built.front(), 5000);
  EXPECT_LE(w.built.size(), 6u);
  EXPECT_FLOAT_EQ(w.host.RectOf("list/item-5000").y, 4 - 11);
}

TEST(VirtualList, WheelScrollsTheApplicationsStateWithinTheContent) {
  ListWindow w;
  w.count = 10;  // 4 + 10 * 20 + 9 * 2 + 4 = 226 pixels of content
  w.host.Frame();
  w.host.Move(100, 50);
  w.host.Wheel(48);
  w.host.Frame();
  EXPECT_FLOAT_EQ(w.state.scrollY, 48);
  EXPECT_EQ(w.built.front(), 2);  // row 1 ends at 46
  w.host.Wheel(1000);
  w.host.Frame();
  EXPECT_FLOAT_EQ(w.state.scrollY, 126);
  EXPECT_EQ(w.built.back(), 9);

  w.state.scrollY = 5000;  // out of range from the application: clamped
  w.host.Frame();
  EXPECT_FLOAT_EQ(w.state.scrollY, 126);
}

TEST(VirtualList, ARevealedRowIsScrolledToTheTopUnlessItIsInView) {
  ListWindow w;
  w.count = 10;  // 226 pixels of content in a view of 100: at most 126 down
  struct {
    float from;
    const char* reveal;
    float want;
  } cases[] = {
      {0, "item-2", 0},       // in view: nothing moves
      {0, "item-4", 88},      // below: to the top
      {88, "item-1", 22},     // above: to the top
      {0, "item-9", 126},     // near the end: as far as the list scrolls
      {50, "item-gone", 50},  // not in the list
  };
  w.host.Frame();
  for (const auto& c : cases) {
    w.state.scrollY = c.from;
    w.host.Frame();
    w.state.reveal = c.reveal;
    w.host.Frame();
    EXPECT_FLOAT_EQ(w.state.scrollY, c.want) << c.reveal;
    EXPECT_TRUE(w.state.reveal.empty()) << "asked once";
  }
}

TEST(VirtualList, ClicksSelectAndRowsKnowTheirState) {
  ListWindow w;
  w.host.Frame();
  w.host.MoveTo("list/item-1");
  w.host.Press();
  w.host.Release();
  w.host.Frame();
  EXPECT_EQ(w.selection, Selection{"item-1"});
  w.host.Frame();
  ASSERT_NE(w.row(1), nullptr);
  EXPECT_TRUE(w.row(1)->selected);
  EXPECT_TRUE(w.row(1)->hovered);
  EXPECT_FALSE(w.row(0)->selected);

  w.host.MoveTo("list/item-3");
  w.host.Press(Button::Primary, Ctrl);
  w.host.Frame();
  EXPECT_TRUE(w.row(3)->pressed);
  w.host.Release(Button::Primary, Ctrl);
  w.host.Frame();
  EXPECT_EQ(w.selection, (Selection{"item-1", "item-3"}));

  w.host.MoveTo("list/item-0");
  w.host.Press(Button::Primary, Shift);
  w.host.Release(Button::Primary, Shift);
  w.host.Frame();
  EXPECT_EQ(w.selection, (Selection{"item-0", "item-1", "item-2", "item-3"}));
}

// A row opens on a double-click (two plain clicks on it, soon and close enough) or on Enter while
// it is the keyboard's row; a click on another row, a late second click or one with Ctrl does
// not open.
TEST(VirtualList, DoubleClickOrEnterOpensARow) {
  ListWindow w;
  std::vector<int> opened;
  auto click = [&](int index, unsigned mods = NoMods) {
    w.host.MoveTo("list/" + itemKey(index));
    w.host.Press(Button::Primary, mods);
    w.host.Release(Button::Primary, mods);
    w.host.Frame();
    for (const ListRow& r : w.rows)
      if (r.opened) opened.push_back(r.index);
  };
  w.host.Frame();
  click(1);
  click(1);
  EXPECT_EQ(opened, std::vector<int>{1});
  click(2);
  click(3);
  w.host.Advance(1000);
  click(3);
  click(3, Ctrl);
  EXPECT_EQ(opened, std::vector<int>{1}) << "another row, too late, or with Ctrl";
  w.host.Advance(1000);
  click(0);
  click(0);
  click(0);  // the third click starts a new pair
  EXPECT_EQ(opened, (std::vector<int>{1, 0}));

  w.host.KeyDown(Key::Tab);
  w.host.Frame();
  w.host.KeyDown(Key::Down);
  w.host.Frame();
  w.host.KeyDown(Key::Enter);
  w.host.Frame();
  ASSERT_NE(w.row(1), nullptr);
  EXPECT_TRUE(w.row(1)->opened) << "the cursor row";
}

TEST(VirtualList, ThemedScopeDecidesTheListsOwnFills) {
  ListWindow w;
  w.selection = {"item-0"};
  w.host.Frame();
  w.host.MoveTo("list/item-1");
  w.host.Frame();
  Theme light = Theme::For(false);
  EXPECT_EQ(w.host.FillOf("list/item-0"), light.accent.WithAlpha(0.16f));
  EXPECT_EQ(w.host.FillOf("list/item-1"), light.hover);
  w.host.Env().windowActive = false;
  w.host.Frame();
  EXPECT_EQ(w.host.FillOf("list/item-0"), light.inactiveAccent);

  w.themed = true;
  w.theme.hover = w.theme.accent = w.theme.inactiveAccent = kTransparent;
  w.host.Frame();
  EXPECT_FALSE(w.host.FillOf("list/item-0").Visible());
  EXPECT_FALSE(w.host.FillOf("list/item-1").Visible());
}

TEST(VirtualList, KeyboardMovesTheCursorSelectsAndScrollsItIntoView) {
  ListWindow w;
  w.count = 3000;
  w.host.Frame();
  w.host.KeyDown(Key::Tab);
  w.host.Frame();
  ASSERT_EQ(w.host.runtime().FocusedKey(), "list");
  // 100 pixels of view with padding 4 and rows of 22: a page is three rows.
  struct {
    Key key;
    unsigned mods;
    int cursor;
    size_t selected;  // how many
    int first;        // lowest selected
  } steps[] = {
      {Key::Down, NoMods, 0, 1, 0},         {Key::Down, NoMods, 1, 1, 1},
      {Key::Down, Shift, 2, 2, 1},          {Key::Down, Ctrl, 3, 2, 1},
      {Key::Space, Ctrl, 3, 3, 1},          {Key::End, NoMods, 2999, 1, 2999},
      {Key::PageUp, NoMods, 2996, 1, 2996}, {Key::Home, NoMods, 0, 1, 0},
      {Key::PageDown, NoMods, 3, 1, 3},     {Key::End, Shift, 2999, 2997, 3},
      {Key::Up, Ctrl, 2998, 2997, 3},       {Key::Space, NoMods, 2998, 1, 2998},
  };
  for (const auto& s : steps) {
    w.host.KeyDown(s.key, s.mods);
    w.host.Frame();
    w.host.Frame();  // the scrolled rows are built
    const std::string cursor = itemKey(s.cursor);
    EXPECT_EQ(w.state.cursor, cursor) << int(s.key);
    EXPECT_EQ(w.selection.size(), s.selected) << int(s.key);
    EXPECT_TRUE(w.selection.count(itemKey(s.first))) << int(s.key);
    const ListRow* row = w.row(s.cursor);
    ASSERT_NE(row, nullptr) << int(s.key);
    EXPECT_TRUE(row->cursor);
    Rect r = w.host.RectOf("list/" + cursor);
    EXPECT_GE(r.y, 0) << int(s.key);
    EXPECT_LE(r.y + r.h, 100 - 4) << int(s.key);
  }
  w.host.KeyDown(Key::F10, Shift);
  w.host.Frame();
  EXPECT_TRUE(w.row(2998)->menuRequested);
  w.host.Frame();
  EXPECT_FALSE(w.row(2998)->menuRequested);
}

TEST(VirtualList, WheelStepsFollowTheViewsHeight) {
  ListWindow w;
  w.host.Frame();
  w.host.Move(100, 50);
  w.host.WheelSteps(3);  // a step scrolls the view's height to the power 2/3, as GTK's views
  w.host.Frame();
  EXPECT_NEAR(w.state.scrollY, 3 * std::pow(100.0, 2.0 / 3), 0.01);
  w.host.WheelSteps(-0.5f);  // smooth devices send fractions
  w.host.Frame();
  EXPECT_NEAR(w.state.scrollY, 2.5 * std::pow(100.0, 2.0 / 3), 0.01);
}

}  // namespace
}  // namespace tavrin::ui
