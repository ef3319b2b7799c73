// Text measuring, "..." shortening, wrapping, tabular figures and weights, with real fonts.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "support/toolkit/test_host.h"
#include "toolkit/ui.h"

namespace tavrin::ui {
namespace {

// Checks text layout by building small element trees in a TestHost, running Frame() and then
// reading back text, rectangles or pixels, mostly by key. The build lambda captures locals by
// reference, so each loop makes a fresh host for its case. Tests of figures and weights skip the
// host and ask a TextEngine for widths. The shortening tests use both: the string the host shows
// is measured again separately, to prove that it fits its row. EndsWith compares sizes first
// because the unsigned subtraction would wrap for a string shorter than the tail.
bool EndsWith(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

TEST(Text, OverflowingSingleLineEndsInThreeFullStopsAndFits) {
  struct Case {
    std::string text;
    float width;
    bool shortened;
  } cases[] = {
      {"IMG_20240101_123456_very_long_file_name.jpg", 120, true},
      {"短文件名.jpg", 200, false},
      {"这是一个非常非常长的中文文件夹名称用于测试省略号", 110, true},
      {"Mixed 中文 and English names that run long", 90, true},
      {"ok", 200, false},
  };
  TextEngine engine;
  // Has to match the fontSize of 12 given to Text below, or the final width check would measure a
  // different text from the one laid out.
  TextStyle style{.size = 12};
  for (const Case& c : cases) {
    TestHost host(300, 50, [&](Ui& ui) {
      Row(ui, {.width = c.width},
          [&] { Text(ui, c.text, {.key = "t", .minWidth = 0, .fontSize = 12, .ellipsis = true}); });
    });
    host.Frame();
    std::string shown = host.TextOf("t");
    if (c.shortened) {
      EXPECT_TRUE(EndsWith(shown, "...")) << shown;
      // Sizes are in bytes. Taking off the three dots on both sides, this says that at least one
      // byte of the original was dropped.
      EXPECT_LT(shown.size(), c.text.size() + 3);
      // What stands before the dots must be an unchanged prefix of the original.
      EXPECT_EQ(c.text.compare(0, shown.size() - 3, shown, 0, shown.size() - 3), 0) << shown;
    } else {
      EXPECT_EQ(shown, c.text);
    }
    EXPECT_LE(engine.Measure(shown, style, kOneLine).width, c.width + 0.01f) << shown;
  }
}

// Two names that differ only at the end stay different however narrow their column.
TEST(Text, KeepingTheEndCutsInTheMiddle) {
  const struct {
    std::string text;
    float width;
    std::string end;  // what must stay
  } cases[] = {
      {"IMG_20240101_123456_holiday_at_the_lake_2024.jpg", 130, "2024.jpg"},
      {"IMG_20240101_123456_holiday_at_the_lake_2024 (2).jpg", 130, "(2).jpg"},
      {"这是一个非常非常长的中文文件名用于测试省略号.png", 120, ".png"},
      {"short.jpg", 200, "short.jpg"},
  };
  TextEngine engine;
  TextStyle style{.size = 12};
  // Equal results collapse in the set, so its size falls below the number of cases if two names
  // are shortened to the same text. The first two names differ only by " (2)" near the end.
  std::set<std::string> shownNames;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    TestHost host(300, 50, [&](Ui& ui) {
      Row(ui, {.width = c.width}, [&] {
        Text(ui, c.text,
             {.key = "t", .minWidth = 0, .fontSize = 12, .ellipsis = true, .keepEnd = true});
      });
    });
    host.Frame();
    const std::string shown = host.TextOf("t");
    shownNames.insert(shown);
    EXPECT_TRUE(EndsWith(shown, c.end)) << shown;
    // The dots appear exactly when the text was changed.
    EXPECT_EQ(shown.find("...") != std::string::npos, shown != c.text) << shown;
    // Three bytes are three Latin letters or one Chinese character in UTF-8, so the comparison
    // never splits a character here.
    EXPECT_EQ(shown.substr(0, 3), c.text.substr(0, 3)) << "the start stays too";
    EXPECT_LE(engine.Measure(shown, style, kOneLine).width, c.width + 0.01f) << shown;
  }
  EXPECT_EQ(shownNames.size(), std::size(cases));
}

TEST(Text, SingleLineWithoutEllipsisKeepsItsWidth) {
  TestHost host(300, 50, [&](Ui& ui) {
    Row(ui, {.width = 40}, [&] { Text(ui, "a fairly long label", {.key = "t"}); });
  });
  host.Frame();
  // The text runs past its 40 wide row instead of being squeezed or cut.
  EXPECT_GT(host.RectOf("t").w, 40);
  EXPECT_EQ(host.TextOf("t"), "a fairly long label");
}

TEST(Text, WrappingTextTakesMoreLinesWhenNarrower) {
  const std::string message =
      "Source files will be deleted permanently after each verified conversion. 删除后无法恢复。";
  float heights[2];
  float widths[2] = {400, 160};
  for (int i = 0; i < 2; ++i) {
    TestHost host(500, 400, [&](Ui& ui) {
      Column(ui, {.width = widths[i]}, [&] {
        Text(ui, message,
             {.key = "m", .width = Fill, .fontSize = 13.5f, .wrap = true, .lineHeight = 1.55f});
      });
    });
    host.Frame();
    heights[i] = host.RectOf("m").h;
    EXPECT_LE(host.RectOf("m").w, widths[i]);
  }
  // With equal line heights, two lines growing to three give exactly 1.5 and fail; two must become
  // at least four.
  EXPECT_GT(heights[1], heights[0] * 1.5f);
}

TEST(Text, MaximumWidthWrapsFittedText) {
  TestHost host(800, 400, [&](Ui& ui) {
    // The column sets no width and the host is 800 wide, so the limit of 200 comes from maxWidth
    // alone.
    Column(ui, {}, [&] {
      Text(ui, std::string(60, 'x') + " " + std::string(60, 'y'),
           {.key = "t", .maxWidth = 200, .wrap = true});
    });
  });
  host.Frame();
  EXPECT_LE(host.RectOf("t").w, 200);
}

TEST(Text, TabularFiguresGiveDigitsOneWidth) {
  TextEngine engine;
  TextStyle tabular{.size = 11.5f, .tabular = true};
  // Both strings have four digits and share the rest, so only the digits can make their widths
  // differ.
  EXPECT_FLOAT_EQ(engine.Measure("111.1 MB", tabular, kOneLine).width,
                  engine.Measure("888.8 MB", tabular, kOneLine).width);
}

TEST(Text, HeavierAndLargerTextIsWider) {
  TextEngine engine;
  float regular = engine.Measure("Storage", {.size = 12.5f, .weight = 400}, kOneLine).width;
  float bold = engine.Measure("Storage", {.size = 12.5f, .weight = 800}, kOneLine).width;
  float large = engine.Measure("Storage", {.size = 24, .weight = 400}, kOneLine).width;
  EXPECT_GT(bold, regular);
  // The sizes alone give 24 / 12.5 = 1.92; 1.8 leaves some room for rounding.
  EXPECT_GT(large, regular * 1.8f);
}

TEST(Text, EachWeightHasItsOwnFace) {
  TextEngine engine;
  float last = 0;
  for (float weight : {400, 500, 600, 800}) {
    float width = engine.Measure("Storage 2024", {.size = 12.5f, .weight = weight}, kOneLine).width;
    // Two weights drawn with the same face would measure the same and fail here.
    EXPECT_GT(width, last + 0.2f) << weight;  // each heavier face is wider than the last
    last = width;
  }
}

TEST(Text, ChineseAndLatinLinesOfOneSizeAreEquallyTall) {
  struct Case {
    float size, lineHeight;
  } cases[] = {{12, 0}, {13.5f, 0}, {24, 0}, {13.5f, 1.55f}};
  for (const Case& c : cases) {
    TestHost host(400, 200, [&](Ui& ui) {
      Column(ui, {}, [&] {
        for (const char* key : {"latin", "chinese", "mixed"}) {
          // The key becomes a std::string because == on two char pointers compares addresses, not
          // letters.
          const char* text = std::string(key) == "latin"     ? "Interface language"
                             : std::string(key) == "chinese" ? "界面语言"
                                                             : "界面语言 Interface language";
          Text(ui, text, {.key = key, .fontSize = c.size, .lineHeight = c.lineHeight});
        }
      });
    });
    host.Frame();
    EXPECT_FLOAT_EQ(host.RectOf("chinese").h, host.RectOf("latin").h) << c.size;
    EXPECT_FLOAT_EQ(host.RectOf("mixed").h, host.RectOf("latin").h) << c.size;
  }
}

TEST(Text, DesktopTextScalingGrowsText) {
  float widths[2], heights[2];
  float scales[2] = {1, 1.5f};
  for (int i = 0; i < 2; ++i) {
    TestHost host(400, 100, [&](Ui& ui) { Text(ui, "Settings 设置", {.key = "t"}); });
    // Set before the first Frame(), so the only layout measured already uses this scale.
    host.Env().textScale = scales[i];
    host.Frame();
    widths[i] = host.RectOf("t").w;
    heights[i] = host.RectOf("t").h;
  }
  EXPECT_NEAR(widths[1], widths[0] * 1.5f, 1.5f);
  EXPECT_NEAR(heights[1], heights[0] * 1.5f, 0.5f);
}

TEST(Text, WrappedLinesFollowJustify) {
  // Two lines; the short second line sits at the start, the centre or the end.
  float inkStart[3];
  Align aligns[3] = {Start, Center, End};
  for (int i = 0; i < 3; ++i) {
    TestHost host(200, 80, [&](Ui& ui) {
      ui.Root().style().fill = Hex("#FFFFFF");
      Column(ui, {.width = 200}, [&] {
        Text(ui, "wwwwwwwwwwwwwwwww iiiiiiii",
             {.width = Fill, .justify = aligns[i], .color = Hex("#000000"), .wrap = true});
      });
    });
    host.Frame();
    inkStart[i] = 200;
    // Walks right along one pixel row through the second line and stops at the first pixel more
    // dark than light, the left edge of its ink.
    for (float x = 0; x < 200; x += 1)
      if (host.PixelAt(x, 26).r < 128) {
        inkStart[i] = x;
        break;
      }
  }
  EXPECT_LT(inkStart[0], 10);
  EXPECT_GT(inkStart[1], 80);
  EXPECT_GT(inkStart[2], 170);
}

}  // namespace
}  // namespace tavrin::ui
