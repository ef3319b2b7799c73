// Damage rectangles: overlapping ones merge, apart ones stay apart, too many become one.
#include <gtest/gtest.h>

#include "toolkit/damage_region.h"

namespace tavrin::ui {
namespace {

TEST(DamageRegion, MergesWhatOverlapsAndKeepsTheRestApart) {
  DamageRegion d;
  d.Add({0, 0, 10, 10});
  d.Add({100, 0, 10, 10});
  d.Add({0, 0, 0, 50});  // empty: nothing
  ASSERT_EQ(d.Rects().size(), 2u);
  d.Add({5, 5, 100, 2});  // meets both: all three become one
  ASSERT_EQ(d.Rects().size(), 1u);
  EXPECT_EQ(d.Rects()[0], (Rect{0, 0, 110, 10}));
  EXPECT_TRUE(d.Overlaps({50, 5, 1, 1}));
  EXPECT_FALSE(d.Overlaps({0, 10, 5, 5}));  // edges that touch do not overlap

  DamageRegion many;
  for (int i = 0; i < 9; ++i) many.Add({i * 20.0f, 0, 10, 10});
  ASSERT_EQ(many.Rects().size(), 1u);
  EXPECT_EQ(many.Bounds(), (Rect{0, 0, 170, 10}));
}

}  // namespace
}  // namespace tavrin::ui
