#pragma once
#include <cstddef>
#include <vector>

namespace hw {

/// One key of a Curve. Tangents are slopes (value per unit of time): inTangent shapes the segment
/// arriving at this key, outTangent the segment leaving it.
struct Keyframe {
    float time = 0.0f, value = 0.0f, inTangent = 0.0f, outTangent = 0.0f;
};

/// A keyframed value over time: cubic Hermite between neighbouring keys, held at the first and last
/// key's value outside the keyed range. Several keys may share a time (a jump); from that time on the
/// last of them applies. Evaluate is O(log n) and allocates nothing.
class Curve {
public:
    /// Sorted by time. Use AddKey, or keep them sorted when filling this directly.
    std::vector<Keyframe> keys;

    static Curve Constant(float value);
    /// A straight line: both tangents equal the slope (0 if the times coincide).
    static Curve Linear(float t0, float v0, float t1, float v1);
    /// An ease in and out (zero tangents, a smoothstep in the normalised time).
    static Curve EaseInOut(float t0, float v0, float t1, float v1);

    /// Inserts after any keys at the same time, keeping the order stable. Returns the key's index.
    std::size_t AddKey(Keyframe key);
    std::size_t AddKey(float time, float value) { return AddKey(Keyframe{time, value, 0.0f, 0.0f}); }

    /// The value at time t; 0 with no keys. A NaN time gives the last key's value.
    float Evaluate(float t) const;

    std::size_t length() const { return keys.size(); }
    bool empty() const { return keys.empty(); }
};

}  // namespace hw
