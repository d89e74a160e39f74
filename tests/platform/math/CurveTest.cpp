/*
 * Checks piecewise cubic curves: building them from keys, the presets, and evaluation inside,
 * between and outside the keys. Expected values come from hand calculation or from SmoothStep, so
 * the curve code is not compared with itself. Keyframe initialisers run time, value, in tangent,
 * out tangent. Most curves go through AddKey, so the evaluation tests also depend on its ordering,
 * which the last test checks by itself.
 */
#include "platform/math/Curve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/Math.h"

namespace hw {
namespace {

Curve Keys(std::initializer_list<Keyframe> keys) {
    Curve curve;
    for (const Keyframe& key : keys) curve.AddKey(key);
    return curve;
}

// Values worked out by hand from the Hermite basis: at s = 0.5, h00 = h01 = 0.5, h10 = 0.125 and
// h11 = -0.125; at s = 0.25, h00 = 0.84375, h10 = 0.140625, h01 = 0.15625, h11 = -0.046875.
TEST(Curve, EvaluatesCubicHermiteBetweenKeys) {
    struct Case {
        const char* name;
        Curve curve;
        float t;
        float expected;
    };
    // For the quarter of the long segment, s = 0.5 / 2 = 0.25 and tangents are multiplied by the
    // length 2. The end value gives 0.15625, the out tangent 0.140625 * 4 = 0.5625 and the in
    // tangent -0.046875 * -2 = 0.09375, together 0.8125.
    const Case cases[] = {
        {"flat tangents, midpoint", Keys({{0, 0, 0, 0}, {1, 1, 0, 0}}), 0.5f, 0.5f},
        {"out tangent bends the start", Keys({{0, 0, 0, 2}, {1, 1, 0, 0}}), 0.5f, 0.75f},
        {"tangents scale with the segment length", Keys({{0, 0, 0, 2}, {2, 1, -1, 0}}), 1.0f, 1.25f},
        {"quarter of a long segment", Keys({{0, 0, 0, 2}, {2, 1, -1, 0}}), 0.5f, 0.8125f},
        {"deceleration shape", Keys({{0, 0, 0, kPi / 2}, {1, 1, 0, 0}}), 0.5f, 0.5f + 0.125f * kPi / 2},
        {"offset segment", Keys({{10, 4, 0, 0}, {12, 8, 0, 0}}), 11.0f, 6.0f},
        {"at a key", Keys({{0, 3, 0, 9}, {1, 7, 9, 0}}), 1.0f, 7.0f},
        {"middle segment of three", Keys({{0, 0, 0, 0}, {1, 10, 0, 0}, {3, 20, 0, 0}}), 2.0f, 15.0f},
        {"outer tangents do not matter", Keys({{0, 0, 1e6f, 0}, {1, 1, 0, -1e6f}}), 0.5f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(c.curve.Evaluate(c.t), c.expected, 1e-5f) << c.name;
}

TEST(Curve, LinearIsAStraightLine) {
    const Curve line = Curve::Linear(1, 2, 3, 6);
    for (const float t : {1.0f, 1.5f, 2.0f, 2.7f, 3.0f}) EXPECT_NEAR(line.Evaluate(t), 2 * t, 1e-5f) << t;
    EXPECT_EQ(line.keys[0].outTangent, 2.0f);
    EXPECT_EQ(line.keys[1].inTangent, 2.0f);
    EXPECT_EQ(Curve::Linear(1, 2, 1, 6).keys[0].outTangent, 0.0f) << "no slope without a duration";
}

TEST(Curve, EaseInOutIsSmoothStep) {
    const Curve ease = Curve::EaseInOut(2, 10, 4, 20);
    for (const float s : {0.0f, 0.1f, 0.25f, 0.5f, 0.8f, 1.0f}) {
        EXPECT_NEAR(ease.Evaluate(2 + 2 * s), SmoothStep(10, 20, s), 1e-4f) << s;
    }
    // A fixed number backs up the comparison with SmoothStep: s = 0.25 gives 3s^2 - 2s^3 =
    // 0.15625, so 10 + 10 * 0.15625 = 11.5625.
    EXPECT_NEAR(ease.Evaluate(2.5f), 11.5625f, 1e-5f);
}

TEST(Curve, HoldsTheEndValuesOutsideTheKeys) {
    const Curve curve = Keys({{0, 3, 0, 5}, {1, 7, 5, 0}});
    EXPECT_EQ(curve.Evaluate(-5), 3.0f);
    EXPECT_EQ(curve.Evaluate(-1e-7f), 3.0f);
    EXPECT_EQ(curve.Evaluate(2 * kPi), 7.0f) << "a phase far past the last key";
    EXPECT_EQ(curve.Evaluate(kInfinity), 7.0f);
    EXPECT_EQ(curve.Evaluate(-kInfinity), 3.0f);
}

TEST(Curve, KeysSharingATimeNeverDivideByZero) {
    // Both keys sit at time 0, so dividing by the segment length would give 0 / 0.
    const Curve constant = Keys({{0, 1, 0, 0}, {0, 1, 0, 0}});
    for (const float t : {-1.0f, 0.0f, 0.5f, 6.0f}) EXPECT_EQ(constant.Evaluate(t), 1.0f) << t;

    const Curve jump = Keys({{0, 0, 0, 0}, {1, 0, 0, 0}, {1, 5, 0, 0}, {2, 5, 0, 0}});
    EXPECT_EQ(jump.Evaluate(0.999f), 0.0f);
    EXPECT_EQ(jump.Evaluate(1.0f), 5.0f) << "at the shared time the later key applies";
    EXPECT_EQ(jump.Evaluate(1.5f), 5.0f);

    // With no segment after the shared time, the last key's value must still win over the 2 that
    // ends the first segment.
    const Curve jumpAtEnd = Keys({{0, 0, 0, 0}, {1, 2, 0, 0}, {1, 9, 0, 0}});
    EXPECT_EQ(jumpAtEnd.Evaluate(1.0f), 9.0f);
    EXPECT_NEAR(jumpAtEnd.Evaluate(0.5f), 1.0f, 1e-6f);
}

TEST(Curve, FewKeys) {
    EXPECT_EQ(Curve().Evaluate(3), 0.0f);
    EXPECT_TRUE(Curve().empty());
    const Curve single = Curve::Constant(4.5f);
    EXPECT_EQ(single.length(), 1u);
    for (const float t : {-10.0f, 0.0f, 10.0f}) EXPECT_EQ(single.Evaluate(t), 4.5f) << t;
    // The test fixes no particular value for a NaN time, just that the NaN does not reach the
    // result.
    EXPECT_TRUE(std::isfinite(Keys({{0, 1, 0, 0}, {1, 2, 0, 0}}).Evaluate(NAN)));
}

TEST(Curve, AddKeyKeepsTimeOrderAndIsStable) {
    Curve curve;
    // AddKey returns the index where the key landed: 2 goes in first at 0, then time 0 pushes it
    // up and also lands at 0.
    EXPECT_EQ(curve.AddKey({2, 20, 0, 0}), 0u);
    EXPECT_EQ(curve.AddKey({0, 0, 0, 0}), 0u);
    EXPECT_EQ(curve.AddKey({1, 10, 0, 0}), 1u);
    EXPECT_EQ(curve.AddKey({1, 11, 0, 0}), 2u) << "after the key already at that time";
    EXPECT_EQ(curve.AddKey(5, 50), 4u);
    const float times[] = {0, 1, 1, 2, 5};
    const float values[] = {0, 10, 11, 20, 50};
    ASSERT_EQ(curve.length(), 5u);
    for (std::size_t i = 0; i < 5; ++i) {
        EXPECT_EQ(curve.keys[i].time, times[i]) << i;
        EXPECT_EQ(curve.keys[i].value, values[i]) << i;
    }
    EXPECT_EQ(curve.Evaluate(1), 11.0f);
}

}  // namespace
}  // namespace hw
