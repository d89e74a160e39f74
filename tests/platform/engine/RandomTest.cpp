/*
 * Checks a seeded random generator in two ways: exact replay of known values, and statistical
 * limits on large samples of floats, integers and points in a sphere or circle. The sampling tests
 * build their generators with fixed seeds, so their outcome repeats from run to run and a failure
 * points at changed code, not at bad luck. Range limits are asserted inside the loops, so a broken
 * generator stops at its first bad draw.
 */
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace hw {
namespace {

// Large enough for tight limits: the mean of 100000 uniform draws has a standard error near
// 0.0009, well inside the 0.005 allowed below.
constexpr int kDraws = 100000;

// Pins the generator itself (SplitMix64 seeding into xoshiro128**, values worked out separately):
// replays recorded with --seed must give the same run on every platform and after every refactor.
TEST(Random, SequenceIsFixedPerSeed) {
    struct Case {
        std::uint64_t seed;
        std::uint32_t first[4];
    };
    const Case cases[] = {
        {0, {0xdec9045du, 0x9a089d75u, 0xab77d362u, 0xc3e16405u}},
        {42, {0x69e85a2au, 0xf843fad0u, 0x0105185fu, 0x8a1f1ea6u}},
    };
    for (const Case& c : cases) {
        Random random(c.seed);
        // The array is in draw order, so one extra draw taken while seeding would shift the values
        // and fail here.
        for (std::uint32_t expected : c.first) EXPECT_EQ(random.NextUInt(), expected) << "seed " << c.seed;
    }
}

TEST(Random, SameSeedSameValuesAndReseedingRestarts) {
    Random a(1234);
    Random b(1234);
    Random other(1235);
    std::vector<float> first;
    int differences = 0;
    for (int i = 0; i < 1000; ++i) {
        const float value = a.Value();
        first.push_back(value);
        ASSERT_EQ(value, b.Value()) << i;
        if (other.Value() != value) ++differences;
    }
    // Up to 9 of the 1000 draws may coincide by chance.
    EXPECT_GT(differences, 990) << "neighbouring seeds must give unrelated sequences";
    // The generator is 1000 draws in by now, so a match with the first list shows that seeding
    // drops the old state.
    a.Seed(1234);
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(a.Value(), first[i]) << i;
    EXPECT_EQ(&Random::Shared(), &Random::Shared());
}

TEST(Random, ValueIsUniformInTheClosedUnitInterval) {
    Random random(7);
    double sum = 0;
    int lowQuarter = 0;
    for (int i = 0; i < kDraws; ++i) {
        const float u = random.Value();
        ASSERT_GE(u, 0.0f);
        ASSERT_LE(u, 1.0f);
        sum += u;
        if (u < 0.25f) ++lowQuarter;
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.005);
    EXPECT_NEAR(lowQuarter, kDraws / 4, kDraws / 100);
}

TEST(Random, FloatRangeIncludesBothEnds) {
    Random random(8);
    EXPECT_EQ(random.Range(2.5f, 2.5f), 2.5f);
    float lowest = 1e9f, highest = -1e9f;
    for (int i = 0; i < kDraws; ++i) {
        // Neither 0.1 nor 0.3 has an exact float form, so rounding in the interpolation could step
        // past an end.
        const float v = random.Range(0.1f, 0.3f);
        ASSERT_GE(v, 0.1f);
        ASSERT_LE(v, 0.3f);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        const float reversed = random.Range(5.0f, -1.0f);
        ASSERT_GE(reversed, -1.0f);
        ASSERT_LE(reversed, 5.0f);
    }
    // The last 0.0001 of a range 0.2 wide gets about 1 draw in 2000, some 50 of the 100000.
    EXPECT_LT(lowest, 0.1001f);
    EXPECT_GT(highest, 0.2999f);
}

TEST(Random, IntRangeExcludesTheMaximum) {
    Random random(9);
    struct Case {
        const char* name;
        int min, max;
    };
    const Case cases[] = {
        {"stars", 0, 3},
        {"levels", 0, 7},
        {"negative", -3, 3},
        {"single value", 4, 5},
    };
    for (const Case& c : cases) {
        const int span = c.max - c.min;
        std::vector<int> counts(static_cast<std::size_t>(span), 0);
        // Scaled by the span so that a value expects 10000 hits: -3 to 3 has 6 values and takes
        // 60000 draws.
        const int draws = 10000 * span;
        for (int i = 0; i < draws; ++i) {
            const int v = random.Range(c.min, c.max);
            ASSERT_GE(v, c.min) << c.name;
            ASSERT_LT(v, c.max) << c.name;
            ++counts[static_cast<std::size_t>(v - c.min)];
        }
        for (int count : counts) EXPECT_NEAR(count, 10000, 400) << c.name;
    }
    EXPECT_EQ(random.Range(5, 5), 5);
    EXPECT_EQ(random.Range(5, 2), 5) << "an empty range gives its minimum";
    for (int i = 0; i < 1000; ++i) {
        // INT_MAX - INT_MIN is 2^32 - 1, which does not fit in an int.
        const int v = random.Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX) << "the full span must not overflow";
    }
}

// Uniform in volume (or area): a fraction r^3 (or r^2) of the points lies within radius r. A random
// direction times a uniform length would put half of them within r = 0.5.
TEST(Random, SpherePointsAreUniform) {
    Random random(10);
    int innerSphere = 0, innerCircle = 0, upperCap = 0;
    Vec3 sphereSum(0), directionSum(0);
    for (int i = 0; i < kDraws; ++i) {
        const Vec3 inside = random.InsideUnitSphere();
        ASSERT_LE(SqrMagnitude(inside), 1.0f);
        if (Magnitude(inside) < 0.5f) ++innerSphere;
        sphereSum += inside;

        const Vec3 direction = random.OnUnitSphere();
        ASSERT_NEAR(Magnitude(direction), 1.0f, 1e-6f);
        if (direction.y > 0.5f) ++upperCap;  // a cap above height h holds (1 - h) / 2 of the sphere
        directionSum += direction;

        const Vec2 disc = random.InsideUnitCircle();
        ASSERT_LE(SqrMagnitude(disc), 1.0f);
        if (Magnitude(disc) < 0.5f) ++innerCircle;
    }
    // 0.5^3 = 1/8 of the volume, and for the circle 0.5^2 = 1/4 of the area.
    EXPECT_NEAR(innerSphere, kDraws / 8, kDraws / 100);
    EXPECT_NEAR(innerCircle, kDraws / 4, kDraws / 100);
    EXPECT_NEAR(upperCap, kDraws / 4, kDraws / 100);
    // Points spread evenly cancel out; a mean away from zero shows a lean to one side.
    EXPECT_LT(Magnitude(sphereSum / float(kDraws)), 0.01f);
    EXPECT_LT(Magnitude(directionSum / float(kDraws)), 0.01f);
}

}  // namespace
}  // namespace hw
