#include <gtest/gtest.h>

#include "shell/application.h"
#include "shell/caption_buttons.h"
#include "shell/file_dialog.h"
#include "shell/resize_edges.h"
#include "shell/window_placement.h"
#include "support/toolkit/test_host.h"
#include "toolkit/drag_region.h"

namespace tavrin::shell {
namespace {

using B = CaptionButton;

TEST(DecorationLayout, NamesButtonsAndTheirSide) {
  struct {
    const char* layout;
    CaptionLayout want;
  } cases[] = {
      {"menu:minimize,maximize,close", {{}, {B::Minimize, B::Maximize, B::Close}}},
      {"appmenu:close", {{}, {B::Close}}},
      {"close,minimize,maximize:", {{B::Close, B::Minimize, B::Maximize}, {}}},
      {"icon:spacer, close ", {{}, {B::Close}}},
      {"close", {{B::Close}, {}}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseDecorationLayout(c.layout), c.want) << c.layout;
}

TEST(DecorationLayout, ReservesWidthOnlyWhereButtonsAre) {
  const ui::CaptionMetrics m = CaptionMetricsFor(ParseDecorationLayout("appmenu:close"), 40);
  EXPECT_EQ(m.height, 40);
  EXPECT_EQ(m.left, 0);
  EXPECT_GT(m.right, 24);
  EXPECT_GT(CaptionMetricsFor(ParseDecorationLayout(":minimize,close"), 40).right, m.right);
}

// A screen reader meets the title and three named buttons, never the bare drag area or the
// resize edges.
TEST(CaptionButtons, AreNamedInTheProgramsWordsAndTheTitleBarIsNoButton) {
  const CaptionNames chinese{
      .minimize = "最小化", .maximize = "最大化", .restore = "向下还原", .close = "关闭"};
  bool maximized = false;
  ui::TestHost host(400, 100, [&](ui::Ui& ui) {
    ui::Row(ui, {.width = ui::Fill, .height = 40}, [&] {
      ui::DragRegion(ui, {.key = "title"}, [&] { ui::Text(ui, "Tavrin"); });
      ui::DragRegion(ui, {.key = "drag", .height = ui::Fill, .grow = 1});
    });
    BuildCaptionButtons(ui, ParseDecorationLayout(":minimize,maximize,close"), 40, maximized,
                        chinese);
    BuildResizeEdges(ui, 6);  // drawn without a compositor: no unnamed buttons either
  });
  host.Assist();
  host.Frame();
  EXPECT_NE(host.Find(ui::Role::Label, "Tavrin"), nullptr);
  std::vector<std::string> buttons;
  for (const ui::SemanticNode* b : host.FindAll(ui::Role::PushButton)) buttons.push_back(b->name);
  EXPECT_EQ(buttons, (std::vector<std::string>{"最小化", "最大化", "关闭"}));
  maximized = true;
  host.Frame();
  EXPECT_NE(host.Find(ui::Role::PushButton, "向下还原"), nullptr);
}

TEST(WindowPlacement, KeepsReachablePositionsAndMovesLostOnes) {
  const std::vector<WindowBounds> two = {{0, 0, 1280, 800}, {1280, 0, 1920, 1080}};
  struct {
    WindowBounds saved;
    std::vector<WindowBounds> monitors;
    WindowBounds want;
  } cases[] = {
      {{100, 50, 820, 588}, two, {100, 50, 820, 588}},
      {{2000, 300, 820, 588}, two, {2000, 300, 820, 588}},      // on the second monitor
      {{1250, 10, 820, 588}, two, {1250, 10, 820, 588}},        // across both
      {{-700, 100, 820, 588}, two, {-700, 100, 820, 588}},      // mostly off, title bar reachable
      {{-780, 100, 820, 588}, two, {0, 100, 820, 588}},         // too little left to grab
      {{3500, 300, 820, 588}, {two[0]}, {460, 212, 820, 588}},  // second monitor unplugged
      {{-2000, -900, 820, 588}, two, {0, 0, 820, 588}},
      {{100, 780, 820, 588}, {two[0]}, {100, 212, 820, 588}},  // title bar below the screen
      {{5000, 0, 2000, 1200}, {two[0]}, {0, 0, 1280, 800}},    // cut to the monitor
      {{5000, 0, 820, 588}, {}, {5000, 0, 820, 588}},          // nothing known: as saved
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PlaceOnMonitors(c.saved, c.monitors), c.want) << c.saved.x << "," << c.saved.y;
  }
}

// GLib's option parser must see nothing of ours: "--gapplication-service" would turn the
// program into a bus service, and unknown options must not be rejected.
TEST(ApplicationArguments, RoundTripUnchanged) {
  std::vector<std::string> given = {
      "tavrin",     "--gapplication-service", "--", "-x", "--file-list", "a b.txt", "\xff\xfe",
      "line\nbreak"};
  std::vector<char*> argv;
  for (auto& a : given) argv.push_back(a.data());
  std::vector<char*> shielded = ShieldedArguments(static_cast<int>(argv.size()), argv.data());
  ASSERT_EQ(shielded.back(), nullptr);
  EXPECT_STREQ(shielded[1], "--");
  const std::vector<std::string> delivered(shielded.begin(), shielded.end() - 1);
  EXPECT_EQ(UnshieldedArguments(delivered),
            std::vector<std::string>(given.begin() + 1, given.end()));
  EXPECT_TRUE(UnshieldedArguments({"tavrin", "--"}).empty());
}

TEST(FileDialog, ExtensionPatternsIgnoreLetterCase) {
  EXPECT_EQ(CaseFreePattern("jpg"), "*.[jJ][pP][gG]");
  EXPECT_EQ(CaseFreePattern("jp2"), "*.[jJ][pP]2");
}

}  // namespace
}  // namespace tavrin::shell
