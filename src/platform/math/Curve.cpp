#include "platform/math/Curve.h"

#include <algorithm>

namespace hw {

namespace {

bool TimeBefore(float t, const Keyframe& key) {
    return t < key.time;
}

}  // namespace

Curve Curve::Constant(float value) {
    Curve curve;
    curve.keys.push_back({0.0f, value, 0.0f, 0.0f});
    return curve;
}

Curve Curve::Linear(float t0, float v0, float t1, float v1) {
    const float slope = t1 == t0 ? 0.0f : (v1 - v0) / (t1 - t0);
    Curve curve;
    curve.AddKey({t0, v0, slope, slope});
    curve.AddKey({t1, v1, slope, slope});
    return curve;
}

Curve Curve::EaseInOut(float t0, float v0, float t1, float v1) {
    Curve curve;
    curve.AddKey({t0, v0, 0.0f, 0.0f});
    curve.AddKey({t1, v1, 0.0f, 0.0f});
    return curve;
}

std::size_t Curve::AddKey(Keyframe key) {
    const auto index = std::upper_bound(keys.begin(), keys.end(), key.time, TimeBefore) - keys.begin();
    keys.insert(keys.begin() + index, key);
    return static_cast<std::size_t>(index);
}

float Curve::Evaluate(float t) const {
    if (keys.empty()) return 0.0f;
    // The first key later than t ends the segment; the key before it (the last one at or before t)
    // starts it. Because the end key is strictly later, the segment's duration is never zero.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t, TimeBefore);
    if (next == keys.begin()) return keys.front().value;
    if (next == keys.end()) return keys.back().value;
    const Keyframe& k0 = *(next - 1);
    const Keyframe& k1 = *next;
    const float duration = k1.time - k0.time;
    const float s = (t - k0.time) / duration;
    const float s2 = s * s;
    const float s3 = s2 * s;
    const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
    const float h10 = s3 - 2.0f * s2 + s;
    const float h01 = -2.0f * s3 + 3.0f * s2;
    const float h11 = s3 - s2;
    return h00 * k0.value + h10 * duration * k0.outTangent + h01 * k1.value + h11 * duration * k1.inTangent;
}

}  // namespace hw
