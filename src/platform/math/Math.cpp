#include "platform/math/Math.h"

#include <algorithm>

namespace hw {

namespace {

// Quaternions this close to +-1 in their dot product are treated as the same rotation when
// interpolating: the sine in the slerp weights would be too small to divide by.
constexpr float kSlerpLinearThreshold = 0.9995f;

// Pitch is treated as straight up/down (gimbal lock) when the forward's horizontal length falls
// below this. Float quaternions carry ~1e-7 of noise; the yaw error is noise / this (~0.01 degrees)
// and the roll lost by folding it into the yaw is at most about this in radians (~0.03 degrees).
constexpr double kGimbalHorizontal = 5e-4;

int SaturateToInt(double value) {
    if (std::isnan(value)) return 0;
    if (value <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    if (value >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    return static_cast<int>(value);
}

// Radians in any range to degrees in [0, 360), computed in double so that a value just below 0
// cannot round up to 360 in float.
float WrapDegrees360(double radians) {
    double degrees = radians * (180.0 / 3.14159265358979323846);
    degrees = std::fmod(degrees, 360.0);
    if (degrees < 0.0) degrees += 360.0;
    float result = static_cast<float>(degrees);
    if (result >= 360.0f) result = 0.0f;
    return result + 0.0f;  // no negative zero
}

// Angle between two directions given their (not necessarily unit) vectors: atan2 of the cross and
// dot products stays precise for tiny and near-opposite angles, unlike acos of the dot product.
template <typename V>
float AngleOf(float dotProduct, float crossLength, V a, V b) {
    if (Magnitude(a) <= kNormalizeThreshold || Magnitude(b) <= kNormalizeThreshold) return 0.0f;
    return std::atan2(crossLength, dotProduct) * kRad2Deg;
}

// Normalises in double, then rounds to float.
Quat ToFloat(glm::dquat q) {
    const double length = std::sqrt(q.x * q.x + q.y * q.y + q.z * q.z + q.w * q.w);
    return Quat(static_cast<float>(q.w / length), static_cast<float>(q.x / length),
                static_cast<float>(q.y / length), static_cast<float>(q.z / length));
}

Vec3 AnyPerpendicular(Vec3 unit) {
    Vec3 axis = Cross(Vec3Right(), unit);
    if (SqrMagnitude(axis) < 1e-6f) axis = Cross(Vec3Up(), unit);
    return glm::normalize(axis);
}

}  // namespace

// ---- Scalars -------------------------------------------------------------------------------------

bool Approximately(float a, float b) {
    if (a == b) return true;
    const float tolerance = std::max(1e-6f * std::max(std::fabs(a), std::fabs(b)), kEpsilon * 8.0f);
    return std::fabs(b - a) < tolerance;
}

float InverseLerp(float a, float b, float v) {
    if (a == b) return 0.0f;
    return Clamp01((v - a) / (b - a));
}

float MoveTowards(float current, float target, float maxDelta) {
    if (std::fabs(target - current) <= maxDelta) return target;
    return current + Sign(target - current) * maxDelta;
}

float MoveTowardsAngle(float current, float target, float maxDelta) {
    const float delta = DeltaAngle(current, target);
    if (-maxDelta < delta && delta < maxDelta) return target;
    return MoveTowards(current, current + delta, maxDelta);
}

float DeltaAngle(float a, float b) {
    float delta = Repeat(b - a, 360.0f);
    if (delta > 180.0f) delta -= 360.0f;
    return delta;
}

float LerpAngle(float a, float b, float t) {
    return a + DeltaAngle(a, b) * Clamp01(t);
}

float Repeat(float t, float length) {
    if (!(length > 0.0f)) return 0.0f;
    const float wrapped = t - std::floor(t / length) * length;
    // Rounding can land a value just below a multiple of length on length itself.
    if (wrapped >= length || wrapped < 0.0f) return 0.0f;
    return wrapped;
}

float PingPong(float t, float length) {
    const float wrapped = Repeat(t, length * 2.0f);
    return length - std::fabs(wrapped - length);
}

float SmoothStep(float from, float to, float t) {
    t = Clamp01(t);
    t = t * t * (3.0f - 2.0f * t);
    return to * t + from * (1.0f - t);
}

int RoundToInt(float f) {
    return SaturateToInt(std::round(static_cast<double>(f)));
}
int FloorToInt(float f) {
    return SaturateToInt(std::floor(static_cast<double>(f)));
}
int CeilToInt(float f) {
    return SaturateToInt(std::ceil(static_cast<double>(f)));
}

// ---- Vectors -------------------------------------------------------------------------------------

Vec3 Normalized(Vec3 v) {
    const float length = Magnitude(v);
    return length > kNormalizeThreshold ? v / length : Vec3Zero();
}

Vec2 Normalized(Vec2 v) {
    const float length = Magnitude(v);
    return length > kNormalizeThreshold ? v / length : Vec2(0.0f);
}

float Angle(Vec3 a, Vec3 b) {
    return AngleOf(Dot(a, b), Magnitude(Cross(a, b)), a, b);
}

float Angle(Vec2 a, Vec2 b) {
    return AngleOf(Dot(a, b), std::fabs(a.x * b.y - a.y * b.x), a, b);
}

float SignedAngle(Vec3 a, Vec3 b, Vec3 axis) {
    return Angle(a, b) * Sign(Dot(axis, Cross(a, b)));
}

Vec3 Project(Vec3 v, Vec3 onNormal) {
    const float sqrLength = SqrMagnitude(onNormal);
    if (sqrLength < std::numeric_limits<float>::min()) return Vec3Zero();
    return onNormal * (Dot(v, onNormal) / sqrLength);
}

Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal) {
    return v - Project(v, planeNormal);
}

Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta) {
    const Vec3 toTarget = target - current;
    const float distance = Magnitude(toTarget);
    if (distance <= maxDelta || distance == 0.0f) return target;
    return current + toTarget * (maxDelta / distance);
}

Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta) {
    const Vec2 toTarget = target - current;
    const float distance = Magnitude(toTarget);
    if (distance <= maxDelta || distance == 0.0f) return target;
    return current + toTarget * (maxDelta / distance);
}

Vec3 Slerp(Vec3 a, Vec3 b, float t) {
    t = Clamp01(t);
    const float lengthA = Magnitude(a);
    const float lengthB = Magnitude(b);
    if (lengthA <= kNormalizeThreshold || lengthB <= kNormalizeThreshold) return Lerp(a, b, t);
    const Vec3 dirA = a / lengthA;
    const Vec3 dirB = b / lengthB;
    const float angle = std::atan2(Magnitude(Cross(dirA, dirB)), Dot(dirA, dirB));
    // The unit direction perpendicular to dirA in the plane of the turn.
    const Vec3 towardB = dirB - dirA * Dot(dirA, dirB);
    const float towardLength = Magnitude(towardB);
    Vec3 perpendicular;
    if (towardLength > 1e-6f) {
        perpendicular = towardB / towardLength;
    } else if (angle < 1.0f) {
        return Lerp(a, b, t);  // same direction: only the length changes
    } else {
        perpendicular = AnyPerpendicular(dirA);  // opposite: any plane will do
    }
    const float turned = angle * t;
    const Vec3 direction = dirA * std::cos(turned) + perpendicular * std::sin(turned);
    return direction * LerpUnclamped(lengthA, lengthB, t);
}

Vec3 ClampMagnitude(Vec3 v, float maxLength) {
    const float sqrLength = SqrMagnitude(v);
    if (sqrLength <= maxLength * maxLength) return v;
    return v * (maxLength / std::sqrt(sqrLength));
}

// ---- Quaternions ---------------------------------------------------------------------------------

Quat Euler(float x, float y, float z) {
    const Quat qx = glm::angleAxis(x * kDeg2Rad, Vec3Right());
    const Quat qy = glm::angleAxis(y * kDeg2Rad, Vec3Up());
    const Quat qz = glm::angleAxis(z * kDeg2Rad, Vec3Forward());
    return qy * qx * qz;
}

Vec3 EulerAngles(Quat q) {
    // In double: the near-gimbal cases divide float noise by small numbers.
    double x = q.x, y = q.y, z = q.z, w = q.w;
    const double length = std::sqrt(x * x + y * y + z * z + w * w);
    if (!(length > 0.0) || !std::isfinite(length)) return Vec3Zero();
    x /= length;
    y /= length;
    z /= length;
    w /= length;
    // Columns of the rotation matrix that are needed: forward = R*(0,0,1), right.y and up.y.
    const double forwardX = 2.0 * (x * z + w * y);
    const double forwardY = 2.0 * (y * z - w * x);
    const double forwardZ = 1.0 - 2.0 * (x * x + y * y);
    const double rightY = 2.0 * (x * y + w * z);
    const double upY = 1.0 - 2.0 * (x * x + z * z);
    const double horizontal = std::hypot(forwardX, forwardZ);
    const double pitch = std::atan2(-forwardY, horizontal);
    double yaw = 0.0;
    double roll = 0.0;
    if (horizontal > kGimbalHorizontal) {
        yaw = std::atan2(forwardX, forwardZ);
        roll = std::atan2(rightY, upY);
    } else {
        // Forward is vertical: read the turn about the vertical from the right axis, with no roll.
        const double rightX = 1.0 - 2.0 * (y * y + z * z);
        const double rightZ = 2.0 * (x * z - w * y);
        yaw = std::atan2(-rightZ, rightX);
    }
    return {WrapDegrees360(pitch), WrapDegrees360(yaw), WrapDegrees360(roll)};
}

Quat AngleAxis(float degrees, Vec3 axis) {
    const float length = Magnitude(axis);
    if (!(length > 0.0f)) return QuatIdentity();
    return glm::angleAxis(degrees * kDeg2Rad, axis / length);
}

Quat LookRotation(Vec3 forward, Vec3 up) {
    const Vec3 forwardUnit = Normalized(forward);
    if (forwardUnit == Vec3Zero()) return QuatIdentity();
    // In double: with forward nearly along up the side axis is a short cross product, and float
    // noise in it would tilt the frame away from forward.
    const glm::dvec3 z = glm::normalize(glm::dvec3(forward));
    const glm::dvec3 side = glm::cross(glm::dvec3(up), z);
    const double sideLength = glm::length(side);
    if (sideLength <= 1e-9) return FromToRotation(Vec3Forward(), forwardUnit);
    const glm::dvec3 x = side / sideLength;
    const glm::dvec3 y = glm::cross(z, x);
    return ToFloat(glm::quat_cast(glm::dmat3(x, y, z)));
}

Quat FromToRotation(Vec3 from, Vec3 to) {
    if (Normalized(from) == Vec3Zero() || Normalized(to) == Vec3Zero()) return QuatIdentity();
    // The half-angle quaternion (a x b, 1 + a.b) is the turn from a to b. In double, because near
    // opposite directions both parts are small differences of nearly equal numbers.
    const glm::dvec3 a = glm::normalize(glm::dvec3(from));
    const glm::dvec3 b = glm::normalize(glm::dvec3(to));
    const glm::dvec3 axis = glm::cross(a, b);
    const double w = 1.0 + glm::dot(a, b);
    if (glm::dot(axis, axis) + w * w < 1e-24) {
        // Exactly opposite: any half turn about an axis perpendicular to `from` will do.
        const Vec3 perpendicular = AnyPerpendicular(Vec3(a));
        return MakeQuat(perpendicular.x, perpendicular.y, perpendicular.z, 0.0f);
    }
    return ToFloat(glm::dquat(w, axis.x, axis.y, axis.z));
}

Quat RotateTowards(Quat from, Quat to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f || maxDegrees >= angle) return Normalize(to);
    return SlerpUnclamped(from, to, maxDegrees / angle);
}

Quat SlerpUnclamped(Quat a, Quat b, float t) {
    a = Normalize(a);
    b = Normalize(b);
    float cosine = Dot(a, b);
    if (cosine < 0.0f) {  // q and -q are the same rotation; take the short way
        b = -b;
        cosine = -cosine;
    }
    if (cosine > kSlerpLinearThreshold) {
        return Normalize(
            Quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t));
    }
    const float angle = std::acos(cosine);
    const float sine = std::sin(angle);
    const float weightA = std::sin((1.0f - t) * angle) / sine;
    const float weightB = std::sin(t * angle) / sine;
    return Normalize(a * weightA + b * weightB);
}

Quat Slerp(Quat a, Quat b, float t) {
    return SlerpUnclamped(a, b, Clamp01(t));
}

Quat Lerp(Quat a, Quat b, float t) {
    t = Clamp01(t);
    a = Normalize(a);
    b = Normalize(b);
    if (Dot(a, b) < 0.0f) b = -b;
    return Normalize(a * (1.0f - t) + b * t);
}

float Angle(Quat a, Quat b) {
    // The relative rotation's half-angle from atan2 keeps small angles precise (acos of a dot near 1
    // would lose everything below ~0.03 degrees).
    const Quat relative = glm::conjugate(Normalize(a)) * Normalize(b);
    const float sinHalf =
        std::sqrt(relative.x * relative.x + relative.y * relative.y + relative.z * relative.z);
    return 2.0f * std::atan2(sinHalf, std::fabs(relative.w)) * kRad2Deg;
}

Quat Inverse(Quat q) {
    const double sqrLength = static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                             static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w;
    if (!(sqrLength > 0.0) || !std::isfinite(sqrLength)) return QuatIdentity();
    const double scale = 1.0 / sqrLength;
    return Quat(static_cast<float>(q.w * scale), static_cast<float>(-q.x * scale),
                static_cast<float>(-q.y * scale), static_cast<float>(-q.z * scale));
}

Quat Normalize(Quat q) {
    // In double so that tiny but valid quaternions do not underflow to "zero".
    const double length = std::sqrt(static_cast<double>(q.x) * q.x + static_cast<double>(q.y) * q.y +
                                    static_cast<double>(q.z) * q.z + static_cast<double>(q.w) * q.w);
    if (!(length > 0.0) || !std::isfinite(length)) return QuatIdentity();
    return Quat(static_cast<float>(q.w / length), static_cast<float>(q.x / length),
                static_cast<float>(q.y / length), static_cast<float>(q.z / length));
}

// ---- Matrices ------------------------------------------------------------------------------------

Mat4 TRS(Vec3 translation, Quat rotation, Vec3 scale) {
    Mat4 m = glm::mat4_cast(Normalize(rotation));
    m[0] *= scale.x;
    m[1] *= scale.y;
    m[2] *= scale.z;
    m[3] = Vec4(translation, 1.0f);
    return m;
}

}  // namespace hw
