#pragma once
#include "platform/math/Math.h"

namespace hw {

/// What a shot gives the real camera: where it is, where it looks, and the lens.
struct CameraState {
    Vec3 position{0.0f};
    Quat rotation = QuatIdentity();
    /// Vertical field of view in degrees.
    float fieldOfView = 60.0f;

    /// `from` moved towards `to` by `weight`: 0 gives `from`, 1 gives `to`. Weights outside 0..1 (a
    /// custom blend curve that overshoots) extrapolate; the field of view stays within 1..179 degrees.
    static CameraState Blend(const CameraState& from, const CameraState& to, float weight);
};

}  // namespace hw
