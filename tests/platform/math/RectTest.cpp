/*
 * Checks that a Rect built from x, y, width and height contains its near edges but not its far
 * ones, so that neighbouring rects never both claim a point on their shared edge.
 */
#include "platform/math/Rect.h"

#include <gtest/gtest.h>

namespace hw {
namespace {

TEST(Rect, ContainsIsHalfOpen) {
    const Rect rect{10, 20, 100, 50};
    EXPECT_EQ(rect.xMax(), 110.0f);
    EXPECT_EQ(rect.yMax(), 70.0f);
    EXPECT_EQ(rect.center(), Vec2(60, 45));
    EXPECT_TRUE(rect.Contains({10, 20}));
    EXPECT_TRUE(rect.Contains({109.9f, 69.9f}));
    EXPECT_FALSE(rect.Contains({110, 30})) << "the far edge belongs to the neighbour";
    EXPECT_FALSE(rect.Contains({50, 70}));
    EXPECT_FALSE(rect.Contains({9.9f, 30}));
    EXPECT_FALSE((Rect{0, 0, -5, 5}).Contains({-1, 1})) << "a negative size holds nothing";
}

}  // namespace
}  // namespace hw
