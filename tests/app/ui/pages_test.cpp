// Page layers and their cross-fades, timed on the test host's clock.
#include <gtest/gtest.h>

#include <cmath>

#include "frame_fixture.h"

namespace tavrin::app::test {
namespace {

using ui::Ctrl;
using ui::Key;

// Sends page chords to the window, moves the test host's clock by fixed amounts and compares the
// opacity and vertical offset of the page layers with a cubic ease-out. Each advance is followed
// by a frame before a layer is read. While two pages cross, both layers exist and may run on
// different durations. The curve takes the elapsed share, from 0 to 1, without clamping it; half
// way gives 1 - 0.5^3 = 0.875.
float easeOut(double t) {
  return static_cast<float>(1 - std::pow(1 - t, 3));
}

class PageTest : public FrameTest {
 protected:
  float dyOf(std::string_view key) {
    // A missing layer gives NaN, which no near or equal check accepts, so a layer that is gone
    // cannot pass for one at rest at 0.
    const ui::Node* n = host.runtime().Find(key);
    return n ? n->style.dy : NAN;
  }
};

TEST_F(PageTest, WorkspaceFadesUpAndStatisticsRisesIn) {
  Frame();
  Press(Key::I, Ctrl);  // the animations start in this frame
  host.Advance(80);
  Frame();
  // 80 ms is half of the 160 ms exit: opacity 0.125, offset -7. The entrance runs longer, 200 ms
  // for the fade and 240 ms for the rise.
  EXPECT_NEAR(host.OpacityOf("layer-workspace"), 1 - easeOut(80.0 / 160), 1e-3);
  EXPECT_NEAR(dyOf("layer-workspace"), -8 * easeOut(80.0 / 160), 1e-3);
  EXPECT_NEAR(host.OpacityOf("layer-stats"), easeOut(80.0 / 200), 1e-3);
  EXPECT_NEAR(dyOf("layer-stats-body"), 12 * (1 - easeOut(80.0 / 240)), 1e-3);
  EXPECT_TRUE(host.runtime().Find("layer-workspace")->style.passThrough);
  EXPECT_FALSE(host.runtime().Find("layer-stats")->style.passThrough);

  host.Advance(80);  // 160 ms: the workspace layer is gone
  Frame();
  EXPECT_FALSE(host.Exists("layer-workspace"));
  host.Advance(80);
  Frame();
  EXPECT_FLOAT_EQ(host.OpacityOf("layer-stats"), 1);
  EXPECT_FLOAT_EQ(dyOf("layer-stats-body"), 0);
  EXPECT_EQ(host.FillOf("layer-stats"), PaletteFor(false, false, true).SubViewBg);
}

TEST_F(PageTest, StraightBetweenSubPagesIsTheQuickerCrossFade) {
  Frame();
  Press(Key::I, Ctrl);
  Settle();
  Press(Key::Comma, Ctrl);
  EXPECT_EQ(app->currentView, ViewSettings);
  EXPECT_EQ(app->prevView, ViewStats);
  // Half of 180 ms for both layers, so the eased share is 0.875: settings is at 1.5 and statistics
  // at 7.
  host.Advance(90);
  Frame();
  EXPECT_NEAR(host.OpacityOf("layer-settings"), easeOut(0.5), 1e-3);
  // Settings rises from where it rested (12) in 180 ms; statistics sinks only 8.
  EXPECT_NEAR(dyOf("layer-settings-body"), 12 * (1 - easeOut(0.5)), 1e-3);
  EXPECT_NEAR(host.OpacityOf("layer-stats"), 1 - easeOut(0.5), 1e-3);
  EXPECT_NEAR(dyOf("layer-stats-body"), 8 * easeOut(0.5), 1e-3);
  EXPECT_FALSE(host.Exists("layer-workspace"));
  host.Advance(90);
  Frame();
  EXPECT_FALSE(host.Exists("layer-stats"));
  EXPECT_FLOAT_EQ(host.OpacityOf("layer-settings"), 1);
}

TEST_F(PageTest, ReturningBringsTheWorkspaceBackFromAbove) {
  Frame();
  Press(Key::Comma, Ctrl);
  Settle();
  Press(ui::Key::Escape);
  host.Advance(110);
  Frame();
  // The entrance takes 220 ms and the exit 160, so at 110 ms the two layers are at different
  // shares of their fades.
  EXPECT_NEAR(host.OpacityOf("layer-workspace"), easeOut(110.0 / 220), 1e-3);
  EXPECT_NEAR(dyOf("layer-workspace"), -8 * (1 - easeOut(110.0 / 220)), 1e-3);
  EXPECT_NEAR(host.OpacityOf("layer-settings"), 1 - easeOut(110.0 / 160), 1e-3);
  EXPECT_TRUE(host.runtime().Find("layer-settings")->style.passThrough);
  Settle();
  EXPECT_FALSE(host.Exists("layer-settings"));
}

TEST_F(PageTest, AnIdleFrameAsksForNoFurtherFrames) {
  Frame();
  Press(Key::I, Ctrl);
  host.Advance(100);
  EXPECT_TRUE(host.Frame().wantsFrame);
  Settle();
  EXPECT_FALSE(host.Frame().wantsFrame);
}

}  // namespace
}  // namespace tavrin::app::test
