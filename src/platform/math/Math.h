#pragma once
#include <cfloat>
#include <cmath>
#include <limits>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// The engine's math vocabulary. The world is left-handed: +X right, +Y up, +Z forward. Rotations
// use the standard quaternion and cross-product formulas, which in these axes give: +90 degrees
// about +Y turns forward into right, about +X turns forward into down, about +Z turns right into up,
// and Cross(up, forward) = right. Angles in this interface are degrees unless a name says otherwise.
//
// Quaternion components are written (x, y, z, w) everywhere in our files and documents; GLM's
// constructor takes (w, x, y, z), so build quaternions with MakeQuat. A default-constructed GLM
// quaternion or vector is NOT initialised; start from QuatIdentity() / Vec3Zero().

namespace hw {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Quat = glm::quat;
using Mat4 = glm::mat4;

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
/// The smallest positive float the platform keeps (the denormal minimum).
inline constexpr float kEpsilon = std::numeric_limits<float>::denorm_min();
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// ---- Directions ----------------------------------------------------------------------------------

inline Vec3 Vec3Forward() {
    return {0.0f, 0.0f, 1.0f};
}
inline Vec3 Vec3Back() {
    return {0.0f, 0.0f, -1.0f};
}
inline Vec3 Vec3Up() {
    return {0.0f, 1.0f, 0.0f};
}
inline Vec3 Vec3Down() {
    return {0.0f, -1.0f, 0.0f};
}
inline Vec3 Vec3Right() {
    return {1.0f, 0.0f, 0.0f};
}
inline Vec3 Vec3Left() {
    return {-1.0f, 0.0f, 0.0f};
}
inline Vec3 Vec3Zero() {
    return {0.0f, 0.0f, 0.0f};
}
inline Vec3 Vec3One() {
    return {1.0f, 1.0f, 1.0f};
}

// ---- Scalars -------------------------------------------------------------------------------------

/// True when a and b differ by less than single precision can tell apart at their magnitude:
/// |a - b| < max(1e-6 * max(|a|, |b|), 8 * kEpsilon). Equal values (infinities too) always match.
bool Approximately(float a, float b);

inline float Clamp(float v, float lo, float hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}
inline float Clamp01(float v) {
    return Clamp(v, 0.0f, 1.0f);
}
inline float LerpUnclamped(float a, float b, float t) {
    return a + (b - a) * t;
}
/// t is clamped to [0, 1].
inline float Lerp(float a, float b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
/// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
float InverseLerp(float a, float b, float v);
/// Steps from current towards target by at most maxDelta, never past it.
float MoveTowards(float current, float target, float maxDelta);
/// MoveTowards for angles in degrees: takes the short way round and lands exactly on target.
float MoveTowardsAngle(float current, float target, float maxDelta);
/// The signed smallest difference from a to b in degrees, in [-180, 180].
float DeltaAngle(float a, float b);
/// Lerp along the short way round between two angles in degrees; t is clamped.
float LerpAngle(float a, float b, float t);
/// t wrapped into [0, length); 0 when length is not positive.
float Repeat(float t, float length);
/// t bounced back and forth within [0, length].
float PingPong(float t, float length);
/// Hermite ease between from and to; t is clamped.
float SmoothStep(float from, float to, float t);
/// 1 for values >= 0 (zero included), -1 otherwise.
inline float Sign(float f) {
    return f >= 0.0f ? 1.0f : -1.0f;
}
/// Round half away from zero. The integer conversions saturate at the int range; NaN gives 0.
int RoundToInt(float f);
int FloorToInt(float f);
int CeilToInt(float f);

// ---- Vectors -------------------------------------------------------------------------------------

/// Vectors this short or shorter have no direction: they normalise to zero.
inline constexpr float kNormalizeThreshold = 1e-5f;

inline float Dot(Vec3 a, Vec3 b) {
    return glm::dot(a, b);
}
inline float Dot(Vec2 a, Vec2 b) {
    return glm::dot(a, b);
}
inline Vec3 Cross(Vec3 a, Vec3 b) {
    return glm::cross(a, b);
}
inline float SqrMagnitude(Vec3 v) {
    return glm::dot(v, v);
}
inline float SqrMagnitude(Vec2 v) {
    return glm::dot(v, v);
}
inline float Magnitude(Vec3 v) {
    return std::sqrt(SqrMagnitude(v));
}
inline float Magnitude(Vec2 v) {
    return std::sqrt(SqrMagnitude(v));
}
inline float Distance(Vec3 a, Vec3 b) {
    return Magnitude(b - a);
}
inline float Distance(Vec2 a, Vec2 b) {
    return Magnitude(b - a);
}
/// Unit vector along v, or the zero vector when |v| <= kNormalizeThreshold.
Vec3 Normalized(Vec3 v);
Vec2 Normalized(Vec2 v);
/// Unsigned angle between a and b in degrees, [0, 180]; 0 when either has no direction.
float Angle(Vec3 a, Vec3 b);
float Angle(Vec2 a, Vec2 b);
/// Angle(a, b) signed by which side of `axis` the turn from a to b lies on: positive when
/// AngleAxis(+angle, axis) turns a towards b (forward to right about up is +90).
float SignedAngle(Vec3 a, Vec3 b, Vec3 axis);
/// The part of v along onNormal (which need not be unit); zero for a zero normal.
Vec3 Project(Vec3 v, Vec3 onNormal);
Vec3 ProjectOnPlane(Vec3 v, Vec3 planeNormal);
inline Vec3 LerpUnclamped(Vec3 a, Vec3 b, float t) {
    return a + (b - a) * t;
}
inline Vec2 LerpUnclamped(Vec2 a, Vec2 b, float t) {
    return a + (b - a) * t;
}
/// t is clamped to [0, 1].
inline Vec3 Lerp(Vec3 a, Vec3 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
inline Vec2 Lerp(Vec2 a, Vec2 b, float t) {
    return LerpUnclamped(a, b, Clamp01(t));
}
/// Steps from current straight towards target by at most maxDelta, never past it.
Vec3 MoveTowards(Vec3 current, Vec3 target, float maxDelta);
Vec2 MoveTowards(Vec2 current, Vec2 target, float maxDelta);
/// Spherical interpolation: the direction turns from a's to b's at a steady rate while the length
/// goes linearly from |a| to |b|. t is clamped. Falls back to Lerp when either end has no direction.
Vec3 Slerp(Vec3 a, Vec3 b, float t);
/// v shortened to maxLength if it is longer; direction kept.
Vec3 ClampMagnitude(Vec3 v, float maxLength);
/// direction mirrored off the plane with the given unit normal.
inline Vec3 Reflect(Vec3 direction, Vec3 normal) {
    return direction - 2.0f * Dot(normal, direction) * normal;
}
inline Vec3 Scale(Vec3 a, Vec3 b) {
    return a * b;
}
inline Vec2 Scale(Vec2 a, Vec2 b) {
    return a * b;
}

// ---- Quaternions ---------------------------------------------------------------------------------

inline Quat QuatIdentity() {
    return Quat(1.0f, 0.0f, 0.0f, 0.0f);
}
/// Builds a quaternion from components in our (x, y, z, w) order.
inline Quat MakeQuat(float x, float y, float z, float w) {
    return Quat(w, x, y, z);
}
/// Rotation by Euler angles in degrees, applied about z first, then x, then y: q = qy * qx * qz.
Quat Euler(float x, float y, float z);
inline Quat Euler(Vec3 degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}
/// The Euler angles (degrees, each in [0, 360)) that Euler() turns back into q. x is the pitch
/// (positive looks down), y the yaw = atan2(forward.x, forward.z), z the roll. When the pitch is
/// within a few hundredths of a degree of +-90 the yaw and roll are indistinguishable; the roll is
/// then reported as 0 and the whole turn about the vertical as yaw.
Vec3 EulerAngles(Quat q);
/// Rotation by `degrees` about `axis` (normalised here; a zero axis gives the identity).
Quat AngleAxis(float degrees, Vec3 axis);
/// The rotation whose forward (+Z) is `forward` and whose up lies in the plane of forward and `up`:
/// z = forward, x = Cross(up, z), y = Cross(z, x). A zero forward gives the identity; a forward
/// parallel to up gives the smallest turn from +Z onto forward.
Quat LookRotation(Vec3 forward, Vec3 up = Vec3Up());
/// The smallest rotation turning direction `from` onto direction `to`. Opposite directions give a
/// half turn about an axis perpendicular to `from`; a zero vector gives the identity.
Quat FromToRotation(Vec3 from, Vec3 to);
/// Turns from towards to by at most maxDegrees, landing exactly on `to` rather than overshooting.
Quat RotateTowards(Quat from, Quat to, float maxDegrees);
/// Shortest-path spherical interpolation with t clamped. Both ends are normalised first, so
/// non-unit inputs (such as a look rotation with x and z zeroed) still give a unit result.
Quat Slerp(Quat a, Quat b, float t);
Quat SlerpUnclamped(Quat a, Quat b, float t);
/// Normalised shortest-path linear interpolation, t clamped.
Quat Lerp(Quat a, Quat b, float t);
/// The angle in degrees of the rotation that takes a to b, [0, 180].
float Angle(Quat a, Quat b);
inline float Dot(Quat a, Quat b) {
    return glm::dot(a, b);
}
/// The inverse rotation; for a non-unit q, the true inverse conj(q) / |q|^2. Zero gives the identity.
Quat Inverse(Quat q);
/// q scaled to unit length; a zero (or non-finite) quaternion gives the identity.
Quat Normalize(Quat q);
/// v rotated by q (q assumed unit).
inline Vec3 Rotate(Quat q, Vec3 v) {
    return q * v;
}

// ---- Matrices ------------------------------------------------------------------------------------

/// Translation * rotation * scale: scale first, then rotate, then move.
Mat4 TRS(Vec3 translation, Quat rotation, Vec3 scale);
/// p transformed as a point (translation applies); m is assumed affine.
inline Vec3 TransformPoint(const Mat4& m, Vec3 p) {
    return Vec3(m * Vec4(p, 1.0f));
}
/// v transformed as a direction/offset (translation ignored; scale applies).
inline Vec3 TransformVector(const Mat4& m, Vec3 v) {
    return Vec3(m * Vec4(v, 0.0f));
}

}  // namespace hw
