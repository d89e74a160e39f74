/*
 * Checks the math library against known results for scalars, vectors, quaternions and matrices.
 * Most tests run a table of named cases through one function, and the name is printed on failure.
 * The axis tests fix the handedness and rotation signs that later expectations are built on, so a
 * failure there explains many others. Where several answers are equally right, as with angles a
 * full turn apart or q and -q, the checks compare the meaning and not the raw numbers. Many cases
 * sit on edges: zero vectors, parallel or opposite directions, gimbal lock and float rounding.
 */
#include "platform/math/Math.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>

#include "platform/math/MathAssertions.h"

namespace hw {
namespace {

using test::IsUnit;
using test::SameRotation;
using test::Vec3Near;

// Both sin and cos of 45 degrees, so it is the y as well as the w of a 90 degree yaw.
constexpr float kHalfSqrt2 = 0.70710678f;

// ---- Axis conventions ------------------------------------------------------------------------------

TEST(MathAxes, RotationsFollowTheLeftHandedWorld) {
    struct Case {
        const char* name;
        Quat rotation;
        Vec3 input;
        Vec3 expected;
    };
    // The first three rows cover one axis each with AngleAxis; the Euler rows then tie pitch, yaw
    // and roll to those same signs. Yaw 30 gives (sin 30, 0, cos 30) = (0.5, 0, 0.866), which a
    // sign error would turn to negative x.
    const Case cases[] = {
        {"+90 about up turns forward to right", AngleAxis(90, Vec3Up()), Vec3Forward(), Vec3Right()},
        {"+90 about right turns forward to down", AngleAxis(90, Vec3Right()), Vec3Forward(), Vec3Down()},
        {"+90 about forward turns right to up", AngleAxis(90, Vec3Forward()), Vec3Right(), Vec3Up()},
        {"yaw 30 turns forward to (sin, 0, cos)", Euler(0, 30, 0), Vec3Forward(), {0.5f, 0.0f, 0.8660254f}},
        {"positive pitch looks down", Euler(90, 0, 0), Vec3Forward(), Vec3Down()},
        {"positive roll turns right to up", Euler(0, 0, 90), Vec3Right(), Vec3Up()},
        {"a non-unit axis is normalised", AngleAxis(90, {0, 5, 0}), Vec3Forward(), Vec3Right()},
    };
    for (const Case& c : cases) EXPECT_TRUE(Vec3Near(Rotate(c.rotation, c.input), c.expected)) << c.name;
    // The cross products must agree with the axes too: (0, 1, 0) x (0, 0, 1) = (1, 0, 0), so up x
    // forward is right. Code that builds a frame from two directions relies on this order.
    EXPECT_TRUE(Vec3Near(Cross(Vec3Up(), Vec3Forward()), Vec3Right()));
    EXPECT_TRUE(Vec3Near(Cross(Vec3Forward(), Vec3Right()), Vec3Up()));
}

TEST(MathAxes, QuaternionComponentsAreXyzw) {
    const Quat q = MakeQuat(1, 2, 3, 4);
    EXPECT_EQ(q.x, 1);
    EXPECT_EQ(q.y, 2);
    EXPECT_EQ(q.z, 3);
    EXPECT_EQ(q.w, 4);
    // A turn by an angle stores sin(angle / 2) along its axis and cos(angle / 2) in w, so 90
    // degrees about y fills y and w equally.
    const Quat yaw90 = Euler(0, 90, 0);
    EXPECT_NEAR(yaw90.x, 0, 1e-6f);
    EXPECT_NEAR(yaw90.y, kHalfSqrt2, 1e-6f);
    EXPECT_NEAR(yaw90.z, 0, 1e-6f);
    EXPECT_NEAR(yaw90.w, kHalfSqrt2, 1e-6f);
    EXPECT_TRUE(SameRotation(QuatIdentity(), MakeQuat(0, 0, 0, 1), 0));
}

// Each case would come out differently if the three turns were applied in another order.
TEST(MathEuler, AppliesZThenXThenY) {
    struct Case {
        const char* name;
        Vec3 angles;
        Vec3 input;
        Vec3 expected;
    };
    const Case cases[] = {
        {"x before y", {90, 90, 0}, Vec3Up(), Vec3Right()},       // y first would give forward
        {"z before y", {0, 90, 90}, Vec3Right(), Vec3Up()},       // y first would give back
        {"z before x", {90, 0, 90}, Vec3Right(), Vec3Forward()},  // x first would give up
        {"all three", {90, 90, 90}, Vec3Right(), Vec3Right()},    // z: up, x: forward, y: right
    };
    for (const Case& c : cases) EXPECT_TRUE(Vec3Near(Rotate(Euler(c.angles), c.input), c.expected)) << c.name;
    // In a quaternion product the right factor acts first, so z stands last and y first.
    EXPECT_TRUE(SameRotation(Euler(10, 20, 30), Euler(0, 20, 0) * Euler(10, 0, 0) * Euler(0, 0, 30)));
}

TEST(MathEuler, EulerAnglesReadBackInZeroTo360) {
    struct Case {
        const char* name;
        Vec3 input;
        Vec3 expected;
    };
    // Float quaternions carry ~1e-7 of noise, which near gimbal lock grows by 1 / cos(pitch)
    // (about 0.001 degrees at a pitch of 89.9).
    const Case cases[] = {
        {"identity", {0, 0, 0}, {0, 0, 0}},
        {"all positive", {30, 45, 60}, {30, 45, 60}},
        {"negative angles wrap up", {-30, -10, -20}, {330, 350, 340}},
        {"yaw just below zero", {0, -1, 0}, {0, 359, 0}},
        {"yaw just above zero", {0, 1, 0}, {0, 1, 0}},
        {"yaw over a full turn", {0, 725, 0}, {0, 5, 0}},
        {"half turn of yaw", {0, 180, 0}, {0, 180, 0}},
        {"upside down by roll", {45, 0, 180}, {45, 0, 180}},
        {"pitch past vertical folds into yaw and roll", {120, 10, 20}, {60, 190, 200}},
        {"near gimbal, looking down", {89, 200, 15}, {89, 200, 15}},
        {"near gimbal, looking up", {-89, 5, 100}, {271, 5, 100}},
        {"nearer gimbal", {89.9f, 30, 20}, {89.9f, 30, 20}},
    };
    // Pitch 120 shows the folding: it reads as 180 - 120 = 60, and yaw and roll each gain a half
    // turn, 10 to 190 and 20 to 200. The angles differ from the input but describe the same
    // rotation.
    for (const Case& c : cases) {
        const Vec3 read = EulerAngles(Euler(c.input));
        for (int axis = 0; axis < 3; ++axis) {
            // The range is checked on the raw reading, because DeltaAngle below would accept 360
            // or -1 as readily as 0 or 359.
            EXPECT_GE(read[axis], 0.0f) << c.name;
            EXPECT_LT(read[axis], 360.0f) << c.name;
            // Going through DeltaAngle lets a reading of 359.999 count as close to an expected 0,
            // where a plain difference would be almost 360.
            EXPECT_NEAR(DeltaAngle(read[axis], c.expected[axis]), 0.0f, 0.005f) << c.name << " axis " << axis;
        }
    }
}

// At exactly +-90 degrees of pitch only the sum (or difference) of yaw and roll is defined; the
// reading must still describe the same rotation, with the roll folded into the yaw.
TEST(MathEuler, GimbalLockGivesTheSameRotationWithoutRoll) {
    struct Case {
        const char* name;
        Vec3 input;
        float expectedPitch;
        float expectedYaw;
    };
    // Looking straight down, yaw and roll turn in opposite senses, so yaw 30 with roll 20 reads as
    // yaw 10. Looking straight up they add, giving 50. A pitch of -90 reads as 270.
    const Case cases[] = {
        {"straight down", {90, 30, 0}, 90, 30},
        {"straight down with roll", {90, 30, 20}, 90, 10},
        {"straight up with roll", {-90, 30, 20}, 270, 50},
        {"straight up, yaw wraps", {270, -40, 0}, 270, 320},
    };
    for (const Case& c : cases) {
        const Quat q = Euler(c.input);
        const Vec3 read = EulerAngles(q);
        EXPECT_NEAR(DeltaAngle(read.x, c.expectedPitch), 0, 0.01f) << c.name;
        EXPECT_NEAR(DeltaAngle(read.y, c.expectedYaw), 0, 0.05f) << c.name;
        // Exact zero is required: roll must be set to 0 here, not come out merely small.
        EXPECT_EQ(read.z, 0.0f) << c.name;
        EXPECT_TRUE(SameRotation(Euler(read), q, 0.05f)) << c.name;
    }
}

TEST(MathEuler, RoundTripsAcrossTheWholeRange) {
    // Steps of 22.5 from -180 land exactly on -90 and 90, so the sweep includes both gimbal poles.
    // The steps of 37 and 41 keep yaw and roll mostly off round angles.
    for (float x = -180; x <= 180; x += 22.5f) {
        for (float y = -360; y <= 360; y += 37.0f) {
            for (float z = -180; z <= 180; z += 41.0f) {
                const Quat q = Euler(x, y, z);
                const Vec3 read = EulerAngles(q);
                for (int axis = 0; axis < 3; ++axis) {
                    // ASSERT ends the test at the first bad combination, which avoids thousands of
                    // failure messages from one fault.
                    ASSERT_GE(read[axis], 0.0f);
                    ASSERT_LT(read[axis], 360.0f);
                }
                ASSERT_TRUE(SameRotation(Euler(read), q, 0.005f)) << x << " " << y << " " << z;
            }
        }
    }
}

TEST(MathEuler, TinyNegativeAnglesNeverReadAs360) {
    // Floats just below 360 are about 3e-5 apart, so adding 360 to any of these values rounds to
    // exactly 360. Wrapping a negative angle by addition alone would therefore break the half-open
    // range.
    for (const float tiny : {-1e-5f, -1e-6f, -1e-7f, -1e-30f}) {
        const Vec3 read = EulerAngles(Euler(tiny, tiny, tiny));
        for (int axis = 0; axis < 3; ++axis) EXPECT_LT(read[axis], 360.0f) << tiny;
    }
}

// ---- Quaternion construction ---------------------------------------------------------------------

TEST(MathLookRotation, PointsForwardAndKeepsUpInPlane) {
    struct Case {
        const char* name;
        Vec3 forward;
        Vec3 up;
        Quat expected;
    };
    // Forward fixes the direction exactly, and up just chooses the roll around it. With forward
    // along right and up {1, 1, 0}, the part of up along forward drops out and leaves (0, 1, 0),
    // the same as plain up.
    const Case cases[] = {
        {"forward is identity", Vec3Forward(), Vec3Up(), QuatIdentity()},
        {"length does not matter", {0, 0, 5}, {0, 3, 0}, QuatIdentity()},
        {"right is yaw 90", Vec3Right(), Vec3Up(), Euler(0, 90, 0)},
        {"diagonal is yaw 45", {1, 0, 1}, Vec3Up(), Euler(0, 45, 0)},
        {"down and forward is pitch 45", {0, -1, 1}, Vec3Up(), Euler(45, 0, 0)},
        {"up along right rolls by -90", Vec3Forward(), Vec3Right(), Euler(0, 0, -90)},
        {"up need not be perpendicular", Vec3Right(), {1, 1, 0}, Euler(0, 90, 0)},
    };
    for (const Case& c : cases) {
        const Quat q = LookRotation(c.forward, c.up);
        EXPECT_TRUE(IsUnit(q)) << c.name;
        EXPECT_TRUE(SameRotation(q, c.expected)) << c.name;
        EXPECT_TRUE(Vec3Near(Rotate(q, Vec3Forward()), Normalized(c.forward))) << c.name;
    }
}

TEST(MathLookRotation, DegenerateInputsStillGiveValidRotations) {
    EXPECT_TRUE(SameRotation(LookRotation(Vec3Zero()), QuatIdentity(), 0));
    EXPECT_TRUE(SameRotation(LookRotation({1e-6f, 0, 0}), QuatIdentity(), 0))
        << "too short to have a direction";
    // These directions are parallel or almost parallel to up, so up says little or nothing about
    // the roll. Just the unit length and the direction are checked, which leaves the choice of
    // roll open.
    for (const Vec3& forward : {Vec3Up(), Vec3Down(), Vec3{0, 7, 0}, Vec3{0, 1, 1e-6f}, Vec3{1e-4f, -1, 0}}) {
        const Quat q = LookRotation(forward, Vec3Up());
        EXPECT_TRUE(IsUnit(q)) << test::Describe(forward);
        EXPECT_TRUE(Vec3Near(Rotate(q, Vec3Forward()), Normalized(forward))) << test::Describe(forward);
    }
    // A zero up vector also gives no roll, but forward is still valid and must be respected
    // instead of falling back to identity.
    const Quat zeroUp = LookRotation(Vec3Right(), Vec3Zero());
    EXPECT_TRUE(IsUnit(zeroUp));
    EXPECT_TRUE(Vec3Near(Rotate(zeroUp, Vec3Forward()), Vec3Right()));
}

TEST(MathFromToRotation, TurnsTheShortestWay) {
    struct Case {
        const char* name;
        Vec3 from;
        Vec3 to;
    };
    // The opposite pairs list no expected quaternion, because a half turn about any axis
    // perpendicular to the vector is a correct answer.
    const Case cases[] = {
        {"forward to right", Vec3Forward(), Vec3Right()},
        {"right to up", Vec3Right(), Vec3Up()},
        {"non-unit vectors", {0, 0, 3}, {2, 0, 2}},
        {"general directions", {1, 2, 3}, {-2, 0.5f, 1}},
        {"nearly the same", {1, 0, 0}, {1, 1e-3f, 0}},
        {"nearly opposite", {1, 0, 0}, {-1, 1e-3f, 0}},
        {"same direction", {0, 1, 1}, {0, 2, 2}},
        {"opposite: forward to back", Vec3Forward(), Vec3Back()},
        {"opposite: right to left", Vec3Right(), Vec3Left()},
        {"opposite: up to down", Vec3Up(), Vec3Down()},
        {"opposite: oblique", {1, 1, 1}, {-2, -2, -2}},
    };
    for (const Case& c : cases) {
        const Quat q = FromToRotation(c.from, c.to);
        EXPECT_TRUE(IsUnit(q)) << c.name;
        EXPECT_TRUE(Vec3Near(Rotate(q, Normalized(c.from)), Normalized(c.to), 1e-4f)) << c.name;
        // Reaching the target is not enough: a half turn about (1, 0, 1) also takes forward to
        // right, but by 180 degrees where 90 will do. Comparing the turn with the angle between
        // the vectors rules that out.
        EXPECT_NEAR(Angle(QuatIdentity(), q), Angle(c.from, c.to), 0.01f)
            << c.name << ": not the smallest turn";
    }
    EXPECT_TRUE(SameRotation(FromToRotation(Vec3Forward(), Vec3Right()), Euler(0, 90, 0)));
    // A zero vector has no direction to turn from, so identity is expected.
    EXPECT_TRUE(SameRotation(FromToRotation(Vec3Zero(), Vec3Right()), QuatIdentity(), 0));
}

TEST(MathRotateTowards, StepsByTheLimitAndNeverOvershoots) {
    const Quat from = QuatIdentity();
    const Quat to = Euler(0, 90, 0);
    const Quat step = RotateTowards(from, to, 30);
    EXPECT_NEAR(Angle(from, step), 30, 1e-3f);
    EXPECT_NEAR(Angle(step, to), 60, 1e-3f);
    // Zero tolerance means that a limit equal to or above the remaining angle must yield the
    // target itself, without leftover rounding error.
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 90), to, 0));
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 1000), to, 0));

    Quat current = from;
    // Twelve steps of 7 cover 84 degrees, so the thirteenth has about 6 left and must stop at the
    // target instead of passing it.
    for (int i = 0; i < 13; ++i) {
        const Quat next = RotateTowards(current, to, 7);
        ASSERT_LE(Angle(next, to), Angle(current, to)) << "step " << i << " moved away";
        current = next;
    }
    EXPECT_TRUE(SameRotation(current, to, 0)) << "13 steps of 7 degrees cover 90";
    EXPECT_TRUE(SameRotation(RotateTowards(current, to, 7), to, 0)) << "stays put once there";
}

// ---- Interpolation -------------------------------------------------------------------------------

// A look rotation with its x and z zeroed is cos(pitch / 2) times the pure yaw: the blend towards
// it must still produce a unit rotation, landing on that yaw.
TEST(MathSlerp, NonUnitEndsGiveUnitResults) {
    const Quat look = Euler(40, 60, 0);
    // For a pitch of 40 the leftover length is cos(20) = 0.94, which the assertion below confirms
    // so that the input is truly non-unit.
    const Quat yawOnly = MakeQuat(0, look.y, 0, look.w);
    ASSERT_LT(std::sqrt(Dot(yawOnly, yawOnly)), 0.95f);
    const Quat zone = Euler(0, -30, 0);
    for (const float t : {0.0f, 0.25f, 0.5f, 1.0f}) {
        EXPECT_TRUE(IsUnit(Slerp(zone, yawOnly, t))) << t;
        EXPECT_TRUE(IsUnit(Lerp(zone, yawOnly, t))) << t;
    }
    EXPECT_TRUE(SameRotation(Slerp(zone, yawOnly, 1), Euler(0, 60, 0)));
    // The ends are yaws of -30 and 60, so halfway is 15. An end that is not normalised first would
    // weigh less and shift the result towards the zone.
    EXPECT_TRUE(SameRotation(Slerp(zone, yawOnly, 0.5f), Euler(0, 15, 0)));
    const Quat scaled = MakeQuat(0, 0, 0, 3);
    // Here the lengths differ by a factor of 15, 3 against 0.2, yet the midpoint must still be 45
    // degrees.
    EXPECT_TRUE(SameRotation(Slerp(scaled, Euler(0, 90, 0) * 0.2f, 0.5f), Euler(0, 45, 0)));
    EXPECT_TRUE(IsUnit(Slerp(MakeQuat(0, 0, 0, 0), Euler(0, 90, 0), 0.5f)))
        << "a zero end counts as identity";
}

TEST(MathSlerp, TakesTheShortWayAndClampsT) {
    const Quat a = Euler(0, 10, 0);
    const Quat b = Euler(0, 350, 0);  // its w is negative: the dot with a is below zero
    ASSERT_LT(Dot(a, b), 0.0f);
    // From 10 to 350 the short way is 20 degrees down through 0, so the midpoint is identity.
    // Blending without flipping the sign of one end would go the long way, through 180.
    EXPECT_TRUE(SameRotation(Slerp(a, b, 0.5f), QuatIdentity()));
    EXPECT_TRUE(SameRotation(Lerp(a, b, 0.5f), QuatIdentity()));
    EXPECT_TRUE(SameRotation(Slerp(a, -a, 0.5f), a)) << "q and -q are one rotation";

    const Quat from = QuatIdentity();
    const Quat to = Euler(0, 90, 0);
    EXPECT_TRUE(SameRotation(Slerp(from, to, 0.5f), Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Slerp(from, to, 0.25f), Euler(0, 22.5f, 0)));
    EXPECT_TRUE(SameRotation(Lerp(from, to, 0.5f), Euler(0, 45, 0)));
    EXPECT_TRUE(SameRotation(Slerp(from, to, 2), to));
    EXPECT_TRUE(SameRotation(Slerp(from, to, -1), from));
    EXPECT_TRUE(SameRotation(Lerp(from, to, 2), to));
    // The unclamped form extrapolates: t = 2 carries a 30 degree turn on to 60.
    EXPECT_TRUE(SameRotation(SlerpUnclamped(from, Euler(0, 30, 0), 2), Euler(0, 60, 0)));
    // Nearly equal ends make the sine in the slerp weights almost zero. The tolerance is tightened
    // to 1e-4 because the default 1e-3 would also accept either end, each being 5e-4 degrees away
    // from the midpoint.
    EXPECT_TRUE(SameRotation(Slerp(from, Euler(0, 1e-3f, 0), 0.5f), Euler(0, 5e-4f, 0), 1e-4f));
}

TEST(MathQuaternion, AngleIsPreciseAndSignBlind) {
    struct Case {
        const char* name;
        Quat a;
        Quat b;
        float expected;
    };
    // A turn of 0.001 degrees has a half-angle cosine of about 1 - 4e-11, which a float rounds to
    // 1, so taking acos of a float dot product would return 0. The tolerance of 2e-4 is small
    // enough to catch that.
    const Case cases[] = {
        {"quarter turn", QuatIdentity(), Euler(0, 90, 0), 90},
        {"negated quaternion", Euler(0, 90, 0), -Euler(0, 90, 0), 0},
        {"more than a half turn is measured the short way", QuatIdentity(), Euler(0, 181, 0), 179},
        {"small difference", Euler(0, 30, 0), Euler(0, 30.04f, 0), 0.04f},
        {"tiny difference", QuatIdentity(), Euler(0, 0.001f, 0), 0.001f},
        {"non-unit inputs", MakeQuat(0, 0, 0, 2), Euler(90, 0, 0) * 0.5f, 90},
    };
    for (const Case& c : cases) EXPECT_NEAR(Angle(c.a, c.b), c.expected, 2e-4f) << c.name;
}

TEST(MathQuaternion, InverseAndNormalize) {
    const Quat q = Euler(20, 75, -40);
    const Vec3 v(1, 2, 3);
    EXPECT_TRUE(Vec3Near(Rotate(Inverse(q), Rotate(q, v)), v));
    EXPECT_TRUE(SameRotation(q * Inverse(q), QuatIdentity()));
    const Quat doubled = q * 2.0f;
    // Multiplying by the conjugate alone would give w = 4 for a quaternion of length 2; the
    // inverse must also divide by the squared length.
    const Quat product = doubled * Inverse(doubled);
    EXPECT_NEAR(product.w, 1, 1e-5f) << "the true inverse of a non-unit quaternion";
    // A zero quaternion has no inverse, and identity stands in for it rather than the infinities
    // or NaN of a division by zero.
    EXPECT_TRUE(SameRotation(Inverse(MakeQuat(0, 0, 0, 0)), QuatIdentity(), 0));

    EXPECT_TRUE(SameRotation(Normalize(MakeQuat(0, 0, 0, 0)), QuatIdentity(), 0));
    // The squared length is near 1e-40, below the smallest normal float of about 1.2e-38, so it
    // must not be mistaken for zero or lose too much precision.
    EXPECT_TRUE(IsUnit(Normalize(q * 1e-20f))) << "tiny but valid";
    EXPECT_TRUE(SameRotation(Normalize(q * 1e-20f), q));
}

TEST(MathMatrix, TrsScalesThenRotatesThenMoves) {
    const Mat4 m = TRS({1, 2, 3}, Euler(0, 90, 0), {2, 3, 4});
    // Rotating before scaling would stretch the turned x axis by 2 instead, giving x = 1 + 2 = 3
    // and not 5.
    EXPECT_TRUE(Vec3Near(TransformPoint(m, {0, 0, 1}), {5, 2, 3}));  // (0,0,4) -> (4,0,0) + t
    EXPECT_TRUE(Vec3Near(TransformPoint(m, {0, 1, 0}), {1, 5, 3}));
    // A vector is a direction with extent, so it is scaled and rotated but the translation is left
    // out.
    EXPECT_TRUE(Vec3Near(TransformVector(m, {0, 0, 1}), {4, 0, 0}));
    EXPECT_TRUE(Vec3Near(TransformPoint(m, Vec3Zero()), {1, 2, 3}));
}

// ---- Scalars -------------------------------------------------------------------------------------

TEST(MathScalar, ConstantsMatchThePlatform) {
    // This is the smallest subnormal float, far below FLT_EPSILON. Added to a number of ordinary
    // size it vanishes in rounding, so it is no use as a general tolerance.
    EXPECT_EQ(kEpsilon, FLT_TRUE_MIN);
    EXPECT_GT(kEpsilon, 0.0f);
    EXPECT_FLOAT_EQ(180.0f * kDeg2Rad, kPi);
    EXPECT_FLOAT_EQ(kPi * kRad2Deg, 180.0f);
    EXPECT_GT(kInfinity, FLT_MAX);
}

TEST(MathScalar, Approximately) {
    struct Case {
        const char* name;
        float a, b;
        bool expected;
    };
    // The tolerance is relative: one millionth of 1e6 is 1, so a gap of 0.5 matches and a gap of 2
    // does not. Against zero there is no size to scale by, so even 1e-30 counts as different.
    // Equal infinities need care because their difference is NaN.
    const Case cases[] = {
        {"equal", 3.5f, 3.5f, true},
        {"within one part in a million", 1.0f, 1.0000001f, true},
        {"ten parts in a million apart", 1.0f, 1.00001f, false},
        {"tolerance scales with size", 1e6f, 1e6f + 0.5f, true},
        {"large values still differ", 1e6f, 1e6f + 2.0f, false},
        {"zero against the smallest float", 0.0f, FLT_TRUE_MIN, true},
        {"zero against a small normal float", 0.0f, 1e-30f, false},
        {"zero against a tiny value", 0.0f, 1e-6f, false},
        {"opposite signs", -1.0f, 1.0f, false},
        {"infinities", kInfinity, kInfinity, true},
        {"infinity against max", kInfinity, FLT_MAX, false},
        {"NaN", NAN, NAN, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Approximately(c.a, c.b), c.expected) << c.name;
        EXPECT_EQ(Approximately(c.b, c.a), c.expected) << c.name << " (swapped)";
    }
}

TEST(MathScalar, DeltaAngleWraps) {
    struct Case {
        float a, b, expected;
    };
    // An exact half turn is expected as +180 whichever way it is written: 0 to 180, 0 to -180 and
    // 0 to 540 all agree. Whole turns drop out first, so 720.5 to 0 is -0.5.
    const Case cases[] = {
        {0, 90, 90},      {90, 0, -90},   {350, 10, 20},      {10, 350, -20}, {0, 180, 180},
        {0, 181, -179},   {0, 540, 180},  {-720, 30, 30},     {1080, -1, -1}, {359, 1, 2},
        {-170, 170, -20}, {0, -180, 180}, {720.5f, 0, -0.5f},
    };
    for (const Case& c : cases) {
        const float delta = DeltaAngle(c.a, c.b);
        EXPECT_NEAR(delta, c.expected, 1e-4f) << c.a << " -> " << c.b;
        EXPECT_GE(delta, -180.0f);
        EXPECT_LE(delta, 180.0f);
    }
}

TEST(MathScalar, AngleHelpersTakeTheShortWay) {
    // The way from 350 to 10 is +20, so a step of 5 gives 355. With a step of 30 the result is the
    // target as passed, 10, and not the equivalent 370.
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 5), 355);
    EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 30), 10) << "lands exactly on the target";
    EXPECT_FLOAT_EQ(MoveTowardsAngle(10, 350, 5), 5);
    // The midpoint may come back as 0 or as 360, so it is compared as an angle.
    EXPECT_NEAR(DeltaAngle(LerpAngle(350, 10, 0.5f), 0), 0, 1e-4f);
    EXPECT_NEAR(DeltaAngle(LerpAngle(350, 10, 3), 10), 0, 1e-4f) << "t is clamped";
}

TEST(MathScalar, RepeatAndPingPong) {
    struct Case {
        const char* name;
        float t, length, repeat, pingPong;
    };
    // Repeat restarts at each multiple of the length, while PingPong runs back down and has a
    // period of twice the length. At 5.5 with length 2, Repeat gives 5.5 - 4 = 1.5, and PingPong,
    // one full period of 4 later, also gives 1.5. At t = 1 with length 1 they part: 0 against the
    // peak 1.
    const Case cases[] = {
        {"inside", 0.5f, 1, 0.5f, 0.5f},        {"second lap", 1.5f, 1, 0.5f, 0.5f},
        {"third lap", 2.25f, 1, 0.25f, 0.25f},  {"exact multiple", 2, 1, 0, 0},
        {"the turning point", 1, 1, 0, 1},      {"negative time", -0.25f, 1, 0.75f, 0.25f},
        {"longer period", 5.5f, 2, 1.5f, 1.5f}, {"zero length", 3, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Repeat(c.t, c.length), c.repeat, 1e-6f) << c.name;
        EXPECT_NEAR(PingPong(c.t, c.length), c.pingPong, 1e-6f) << c.name;
    }
    // Adding 360 to -1e-8 rounds to 360 in float, outside the half-open range that Repeat keeps.
    EXPECT_LT(Repeat(-1e-8f, 360), 360.0f) << "rounding must not reach the length";
}

TEST(MathScalar, InterpolationClampsWhereNamed) {
    EXPECT_FLOAT_EQ(Lerp(0, 10, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Lerp(0, 10, 1.5f), 10);
    EXPECT_FLOAT_EQ(Lerp(0, 10, -1), 0);
    EXPECT_FLOAT_EQ(LerpUnclamped(0, 10, 1.5f), 15);
    EXPECT_FLOAT_EQ(InverseLerp(2, 4, 3), 0.5f);
    EXPECT_FLOAT_EQ(InverseLerp(2, 4, 9), 1);
    // The range may run downwards: (3.5 - 4) / (2 - 4) = 0.25.
    EXPECT_FLOAT_EQ(InverseLerp(4, 2, 3.5f), 0.25f);
    EXPECT_FLOAT_EQ(InverseLerp(2, 2, 2), 0) << "no division by zero";
    EXPECT_FLOAT_EQ(SmoothStep(0, 10, 0.5f), 5);
    EXPECT_FLOAT_EQ(SmoothStep(0, 10, 0.25f), 1.5625f);
    EXPECT_FLOAT_EQ(SmoothStep(0, 10, 2), 10);
    EXPECT_FLOAT_EQ(Clamp(5, 0, 3), 3);
    EXPECT_FLOAT_EQ(Clamp(-5, 0, 3), 0);
    EXPECT_FLOAT_EQ(Clamp01(0.5f), 0.5f);
}

TEST(MathScalar, MoveTowardsStopsAtTheTarget) {
    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3);
    EXPECT_FLOAT_EQ(MoveTowards(10, 0, 3), 7);
    EXPECT_FLOAT_EQ(MoveTowards(0, 10, 20), 10);
    EXPECT_FLOAT_EQ(MoveTowards(5, 5, 1), 5);
}

TEST(MathScalar, SignAndRounding) {
    // Zero counts as positive, negative zero included, so the result is 1 or -1 for these inputs
    // and a product with it keeps its magnitude.
    EXPECT_EQ(Sign(0.0f), 1);
    EXPECT_EQ(Sign(-0.0f), 1);
    EXPECT_EQ(Sign(2.0f), 1);
    EXPECT_EQ(Sign(-2.0f), -1);
    struct Case {
        float value;
        int round, floor, ceil;
    };
    // Halves round away from zero, so 2.5 becomes 3 where rounding to even would give 2.
    // Converting an out-of-range float or NaN to int is undefined in C++, so the expected results
    // saturate at the int limits and map NaN to 0.
    const Case cases[] = {
        {0.5f, 1, 0, 1},
        {-0.5f, -1, -1, 0},
        {1.5f, 2, 1, 2},
        {2.5f, 3, 2, 3},
        {-2.5f, -3, -3, -2},
        {2.4999f, 2, 2, 3},
        {-0.4f, 0, -1, 0},
        {7, 7, 7, 7},
        {1e20f, INT_MAX, INT_MAX, INT_MAX},
        {-1e20f, INT_MIN, INT_MIN, INT_MIN},
        {NAN, 0, 0, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundToInt(c.value), c.round) << c.value;
        EXPECT_EQ(FloorToInt(c.value), c.floor) << c.value;
        EXPECT_EQ(CeilToInt(c.value), c.ceil) << c.value;
    }
}

// ---- Vectors -------------------------------------------------------------------------------------

TEST(MathVector, NormalizedIsZeroAtOrBelowTheThreshold) {
    // Tolerance 0 matters here: the default 1e-5 would also pass if the short input came back
    // unchanged.
    EXPECT_TRUE(Vec3Near(Normalized(Vec3{1e-5f, 0, 0}), Vec3Zero(), 0));
    EXPECT_TRUE(Vec3Near(Normalized(Vec3{0, -1e-6f, 0}), Vec3Zero(), 0));
    EXPECT_TRUE(Vec3Near(Normalized(Vec3{2e-5f, 0, 0}), Vec3Right()));
    EXPECT_TRUE(Vec3Near(Normalized(Vec3{0, 3, 4}), {0, 0.6f, 0.8f}));
    EXPECT_EQ(Normalized(Vec2{1e-5f, 0}), Vec2(0, 0));
    EXPECT_EQ(Normalized(Vec2{0, 2e-5f}), Vec2(0, 1));
}

TEST(MathVector, Angles) {
    struct Case {
        const char* name;
        Vec3 a, b;
        float expected;
    };
    // At 1e-4 radians, or 0.00573 degrees, the cosine is 1 - 5e-9 and rounds to 1 in float, so
    // acos alone would lose the angle. Vectors without a usable direction give 0.
    const Case cases[] = {
        {"perpendicular", Vec3Forward(), Vec3Right(), 90},
        {"opposite", Vec3Forward(), Vec3Back(), 180},
        {"same", Vec3Up(), {0, 4, 0}, 0},
        {"diagonal", Vec3Forward(), {1, 0, 1}, 45},
        {"non-unit", {0, 0, 5}, {3, 0, 0}, 90},
        {"tiny angle stays precise", {1, 0, 0}, {1, 1e-4f, 0}, 0.0057295779f},
        {"zero vector", Vec3Zero(), Vec3Right(), 0},
        {"too short to have a direction", {1e-6f, 0, 0}, Vec3Up(), 0},
    };
    for (const Case& c : cases) EXPECT_NEAR(Angle(c.a, c.b), c.expected, 1e-5f) << c.name;
    EXPECT_NEAR(Angle(Vec2{1, 0}, Vec2{0, -2}), 90, 1e-5f);
    // The sign depends on the side the axis points to: forward x right is up, so the angle is
    // positive about up and negative about down.
    EXPECT_NEAR(SignedAngle(Vec3Forward(), Vec3Right(), Vec3Up()), 90, 1e-5f);
    EXPECT_NEAR(SignedAngle(Vec3Forward(), Vec3Left(), Vec3Up()), -90, 1e-5f);
    EXPECT_NEAR(SignedAngle(Vec3Forward(), Vec3Right(), Vec3Down()), -90, 1e-5f);
}

TEST(MathVector, ProjectionsAndReflection) {
    EXPECT_TRUE(Vec3Near(Project({3, 4, 0}, {2, 0, 0}), {3, 0, 0}));
    // The target need not be unit length: the dot is 7 and the squared length 2, so the factor is
    // 3.5.
    EXPECT_TRUE(Vec3Near(Project({3, 4, 0}, {1, 1, 0}), {3.5f, 3.5f, 0}));
    EXPECT_TRUE(Vec3Near(Project({3, 4, 0}, Vec3Zero()), Vec3Zero(), 0));
    EXPECT_TRUE(Vec3Near(ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5}));
    EXPECT_TRUE(Vec3Near(Reflect({1, -1, 0}, Vec3Up()), {1, 1, 0}));
    // The length of 5 is halved to 2.5, which keeps the direction. Below the limit the vector must
    // come back exactly, hence tolerance 0 in the next check.
    EXPECT_TRUE(Vec3Near(ClampMagnitude({3, 4, 0}, 2.5f), {1.5f, 2, 0}));
    EXPECT_TRUE(Vec3Near(ClampMagnitude({3, 4, 0}, 10), {3, 4, 0}, 0));
    EXPECT_TRUE(Vec3Near(Scale({1, 2, 3}, {4, 5, 6}), {4, 10, 18}, 0));
    EXPECT_FLOAT_EQ(Distance(Vec3{1, 1, 1}, Vec3{1, 4, 5}), 5);
}

TEST(MathVector, MoveTowardsAndLerp) {
    EXPECT_TRUE(Vec3Near(MoveTowards(Vec3Zero(), {10, 0, 0}, 3), {3, 0, 0}));
    // The offset (0, 3, 4) has length 5, so a step of 2.5 covers half of it, (0, 1.5, 2).
    EXPECT_TRUE(Vec3Near(MoveTowards(Vec3{1, 1, 1}, {1, 4, 5}, 2.5f), {1, 2.5f, 3}));
    // Computing 0.1 + (0.3 - 0.1) in float can miss 0.3 by a rounding step, so the final step must
    // give the target itself.
    EXPECT_TRUE(Vec3Near(MoveTowards(Vec3{0.1f, 0, 0}, {0.3f, 0, 0}, 1), {0.3f, 0, 0}, 0)) << "lands exactly";
    EXPECT_EQ(MoveTowards(Vec2{0, 0}, Vec2{0, 10}, 4), Vec2(0, 4));
    EXPECT_TRUE(Vec3Near(Lerp(Vec3Zero(), {10, 20, 30}, 0.5f), {5, 10, 15}));
    EXPECT_TRUE(Vec3Near(Lerp(Vec3Zero(), {10, 20, 30}, 7), {10, 20, 30}));
    EXPECT_TRUE(Vec3Near(LerpUnclamped(Vec3Zero(), {10, 20, 30}, 2), {20, 40, 60}));
}

TEST(MathVector, SlerpTurnsTheDirectionAndBlendsTheLength) {
    // Halfway between lengths 1 and 3 is 2, and the direction at 45 degrees has x and z of sqrt(2)
    // / 2 each.
    const float h = 2.0f * kHalfSqrt2;
    EXPECT_TRUE(Vec3Near(Slerp(Vec3Forward(), Vec3Right() * 3.0f, 0.5f), {h, 0, h}));
    EXPECT_TRUE(Vec3Near(Slerp(Vec3Forward(), Vec3Right() * 3.0f, 2), Vec3Right() * 3.0f)) << "t is clamped";
    EXPECT_TRUE(Vec3Near(Slerp(Vec3Forward(), Vec3Right(), 1.0f / 3.0f), {0.5f, 0, 0.8660254f}));
    EXPECT_TRUE(Vec3Near(Slerp(Vec3Forward(), Vec3Forward() * 3.0f, 0.5f), {0, 0, 2})) << "same direction";
    EXPECT_TRUE(Vec3Near(Slerp(Vec3Zero(), Vec3Right() * 4.0f, 0.25f), Vec3Right())) << "no direction: lerp";

    // Opposite directions leave the turning plane open, so the test asks just for length 2 and a
    // right angle to the start. A straight blend would give (0, 0, -1), of length 1.
    const Vec3 halfway = Slerp(Vec3Forward(), Vec3Back() * 3.0f, 0.5f);
    EXPECT_NEAR(Magnitude(halfway), 2, 1e-5f) << "opposite ends still turn";
    EXPECT_NEAR(Dot(halfway, Vec3Forward()), 0, 1e-5f);
}

}  // namespace
}  // namespace hw
