/*
 * Helpers that compare vectors and quaternions within a tolerance and return an AssertionResult,
 * so a failed EXPECT_TRUE prints the actual values. SameRotation ignores quaternion length, so a
 * test that needs a unit result must also call IsUnit.
 */
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>

#include "platform/math/Math.h"

namespace hw::test {

inline std::string Describe(Vec3 v) {
    std::ostringstream out;
    out << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

inline std::string Describe(Quat q) {
    std::ostringstream out;
    out << "(x " << q.x << ", y " << q.y << ", z " << q.z << ", w " << q.w << ")";
    return out.str();
}

inline testing::AssertionResult Vec3Near(Vec3 actual, Vec3 expected, float tolerance = 1e-5f) {
    // The limit is inclusive, so a tolerance of 0 demands an exact match. A NaN distance fails the
    // comparison and is reported.
    if (Magnitude(actual - expected) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << Describe(actual) << " is not within " << tolerance << " of " << Describe(expected);
}

/// Same rotation: q and -q count as equal. Tolerance in degrees. Computed independently of the
/// code under test, in double so that acos stays precise near a dot product of 1.
inline testing::AssertionResult SameRotation(Quat actual, Quat expected, float degrees = 1e-3f) {
    const auto dot = [](Quat p, Quat q) {
        return static_cast<double>(p.x) * q.x + static_cast<double>(p.y) * q.y +
               static_cast<double>(p.z) * q.z + static_cast<double>(p.w) * q.w;
    };
    // Dividing by both lengths lets scaled quaternions compare by direction alone.
    const double lengths = std::sqrt(dot(actual, actual) * dot(expected, expected));
    // Rounding can push the ratio just past 1, where acos would return NaN.
    const double cosine = std::min(1.0, std::fabs(dot(actual, expected)) / lengths);
    // The dot of two unit quaternions is the cosine of half the angle between them, hence the
    // factor 2.
    const double angle = 2.0 * std::acos(cosine) * 180.0 / 3.14159265358979323846;
    if (angle <= degrees) return testing::AssertionSuccess();
    return testing::AssertionFailure()
           << Describe(actual) << " is " << angle << " degrees from " << Describe(expected);
}

inline testing::AssertionResult IsUnit(Quat q, float tolerance = 1e-5f) {
    const float length = std::sqrt(Dot(q, q));
    if (std::fabs(length - 1.0f) <= tolerance) return testing::AssertionSuccess();
    return testing::AssertionFailure() << Describe(q) << " has length " << length;
}

}  // namespace hw::test
