/*
 * Checks colour arithmetic channel by channel, alpha included: sums may pass 1, while Lerp limits
 * t.
 */
#include "platform/math/Color.h"

#include <gtest/gtest.h>

namespace hw {
namespace {

TEST(Color, ArithmeticIncludesAlpha) {
    const Color half{0.5f, 0.25f, 1.0f, 0.5f};
    // White and black both carry alpha 1, so the difference has alpha 1 - 1 = 0.
    EXPECT_EQ(Color::White() - Color::Black(), (Color{1, 1, 1, 0}));
    EXPECT_EQ(half + half, (Color{1, 0.5f, 2, 1})) << "nothing is clamped";
    EXPECT_EQ(half * 2.0f, (Color{1, 0.5f, 2, 1}));
    EXPECT_EQ(0.5f * Color::White(), (Color{0.5f, 0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(half * Color::Clear(), (Color{0, 0, 0, 0}));
    EXPECT_EQ(Lerp(Color::Clear(), Color::White(), 0.25f), (Color{0.25f, 0.25f, 0.25f, 0.25f}));
    EXPECT_EQ(Lerp(Color::Black(), Color::Red(), 4.0f), Color::Red()) << "t is clamped";
    EXPECT_EQ(Color{}, Color::Black());
}

}  // namespace
}  // namespace hw
