/*
 * Exercises the noise function on its own, without a scene: a dense sweep checks range, smoothness
 * and zeros at whole numbers, then spot checks cover seeds, repeatability and extreme positions.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camerarig/PerlinNoise.h"

namespace hw {
namespace {

TEST(PerlinNoise, SmoothBoundedAndZeroOnTheLattice) {
    float lowest = 0.0f;
    float highest = 0.0f;
    float previous = PerlinNoise(0.0, 7u);
    float largestStep = 0.0f;
    for (int i = 1; i <= 200000; ++i) {
        // Multiplying the index, instead of adding 0.001 over and over, keeps rounding errors from
        // piling up, so i = 3000 lands on x = 3.
        const double x = i * 0.001;
        const float v = PerlinNoise(x, 7u);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        largestStep = std::max(largestStep, std::abs(v - previous));
        previous = v;
        if (i % 1000 == 0) {
            ASSERT_FLOAT_EQ(v, 0.0f) << "at " << x;
        }
    }
    EXPECT_GE(lowest, -1.0f);
    EXPECT_LE(highest, 1.0f);
    EXPECT_LT(lowest, -0.5f) << "uses most of its range";
    EXPECT_GT(highest, 0.5f);
    EXPECT_LT(largestStep, 0.005f) << "no jumps between neighbouring samples";
}

TEST(PerlinNoise, SeedsGiveIndependentStreamsAndFarPositionsKeepDetail) {
    int differing = 0;
    // Half-way positions are needed because at whole numbers both seeds give 0 and would compare
    // equal.
    for (int i = 0; i < 100; ++i) differing += PerlinNoise(i + 0.5, 1u) != PerlinNoise(i + 0.5, 2u);
    EXPECT_GT(differing, 95);
    EXPECT_EQ(PerlinNoise(3.25, 5u), PerlinNoise(3.25, 5u));
    const double far = 1.0e9;  // about 30 years of sway at one cycle per second
    EXPECT_NE(PerlinNoise(far + 0.25, 5u), PerlinNoise(far + 0.5, 5u));
    EXPECT_NE(PerlinNoise(-2.5, 5u), 0.0f) << "negative positions are fine";
}

}  // namespace
}  // namespace hw
