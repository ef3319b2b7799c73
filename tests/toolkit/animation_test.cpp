// Keyed animations through the test host: start at target, ease-out timing, retargeting,
// bezier curves, forgetting, and the host being asked for frames only while values move.
#include <gtest/gtest.h>

#include "support/toolkit/test_host.h"
#include "toolkit/ui.h"

namespace tavrin::ui {
namespace {

// One animated value under the key "fade" over 100 ms. A test changes the fields between frames,
// and the view reads them on the next Frame().
struct Animated {
  // value starts at -1, outside every target used here, and keeps its last reading in frames that
  // skip the build.
  float target = 0, value = -1;
  Curve curve = kEaseOutCubic;
  bool build = true;
  // Declared last, so the fields its view reads are initialised before it.
  TestHost host{10, 10, [this](Ui& ui) {
                  if (build) value = ui.Animate("fade", target, 100, curve);
                }};
};

TEST(Animation, NewKeyStartsAtItsTarget) {
  Animated a;
  a.target = 36;
  EXPECT_FALSE(a.host.Frame().wantsFrame);
  EXPECT_FLOAT_EQ(a.value, 36);
}

TEST(Animation, EasesOutCubicOverItsDurationAndThenRests) {
  Animated a;
  a.host.Frame();
  a.target = 1;
  // The frame that first sees the new target starts the clock, so the value is still 0.
  EXPECT_TRUE(a.host.Frame().wantsFrame);
  EXPECT_FLOAT_EQ(a.value, 0);
  struct {
    double ms;
    // Ease-out cubic is 1 - (1 - t)^3: at 25, 50 and 90 ms this gives 0.578, 0.875 and 0.999.
    float want;
  } steps[] = {{25, 1 - 0.75f * 0.75f * 0.75f}, {25, 0.875f}, {40, 1 - 0.1f * 0.1f * 0.1f}};
  for (auto s : steps) {
    a.host.Advance(s.ms);
    EXPECT_TRUE(a.host.Frame().wantsFrame);
    EXPECT_NEAR(a.value, s.want, 1e-4);
  }
  // 105 ms in total, past the end: the value lands on the target exactly.
  a.host.Advance(15);
  EXPECT_FALSE(a.host.Frame().wantsFrame);
  EXPECT_FLOAT_EQ(a.value, 1);
}

TEST(Animation, RetargetingContinuesFromTheCurrentValue) {
  Animated a;
  a.host.Frame();
  a.target = 1;
  a.host.Frame();
  a.host.Advance(50);
  a.host.Frame();
  float midway = a.value;
  a.target = 0;
  a.host.Frame();
  EXPECT_NEAR(a.value, midway, 1e-5);
  // The full 100 ms count again from the retarget.
  a.host.Advance(100);
  a.host.Frame();
  EXPECT_FLOAT_EQ(a.value, 0);
}

TEST(Animation, CubicBezierCurveOnRequest) {
  Animated a;
  a.curve = CubicBezier(0, 0, 1, 1);  // linear
  a.host.Frame();
  a.target = 1;
  a.host.Frame();
  a.host.Advance(30);
  a.host.Frame();
  EXPECT_NEAR(a.value, 0.3f, 1e-3);
  EXPECT_NEAR(Ease(CubicBezier(0.1f, 0.9f, 0.2f, 1), 0.5f), 0.97f, 0.02f);
  EXPECT_FLOAT_EQ(Ease(CubicBezier(0.1f, 0.9f, 0.2f, 1), 1), 1);
}

TEST(Animation, StateOfAKeyNotSeenForAWhileIsDropped) {
  Animated a;
  a.host.Frame();
  a.target = 1;
  a.host.Frame();
  a.host.Advance(1000);
  a.host.Frame();  // resting at 1
  a.build = false;
  a.host.Advance(6000);
  a.host.Frame();
  a.host.Frame();
  a.build = true;
  a.target = 0;
  a.host.Frame();
  // Had the state survived at 1, this frame would still show 1, the start of a new run.
  EXPECT_FLOAT_EQ(a.value, 0) << "a forgotten key starts again at its target";
}

TEST(Animation, SpinnerKeepsFramesComing) {
  TestHost host(20, 20, [](Ui& ui) { Spinner(ui, {.width = 13, .height = 13}); });
  EXPECT_TRUE(host.Frame().wantsFrame);
}

}  // namespace
}  // namespace tavrin::ui
