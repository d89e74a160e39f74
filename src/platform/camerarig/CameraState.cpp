/*
 * Blends two shots part by part, turning the rotation along the arc instead of mixing it linearly.
 */
#include "platform/camerarig/CameraState.h"

namespace hw {

CameraState CameraState::Blend(const CameraState& from, const CameraState& to, float weight) {
    CameraState out;
    out.position = LerpUnclamped(from.position, to.position, weight);
    out.rotation = SlerpUnclamped(from.rotation, to.rotation, weight);
    // From 60 to 170 degrees, weight 1.1 gives 181, held at 179.
    out.fieldOfView = Clamp(LerpUnclamped(from.fieldOfView, to.fieldOfView, weight), 1.0f, 179.0f);
    return out;
}

}  // namespace hw
