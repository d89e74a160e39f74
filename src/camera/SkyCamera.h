#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// A free overview camera: it looks down at a fixed incline onto a focus point that slides over the
/// ground plane under the engine's own "Horizontal" and "Vertical" axes (keys or a gamepad, not the
/// on-screen controls) and zooms with "Mouse ScrollWheel". It moves its own object, which carries the
/// camera. The velocity is in units per frame: it is added to the focus point once a frame unscaled,
/// while its change per second (acceleration, decceleration) is scaled by the frame time.
class SkyCamera final : public Component {
public:
    float currentDistance() const { return m_CurrentDistance; }
    Vec3 focusPoint() const { return m_Position; }
    Vec3 velocity() const { return m_Velocity; }

    static void Describe(TypeBuilder<SkyCamera>& type);

    void OnCreate() override;
    void OnFrame() override;

private:
    float incline = 45.0f;
    float minDistance = 10.0f;
    float maxDistance = 50.0f;
    float speed = 10.0f;
    float acceleration = 50.0f;
    float decceleration = 70.0f;
    float zoomSensitivity = 1.0f;
    Vec3 m_Velocity{0.0f};
    Vec3 m_Position{0.0f};
    float m_CurrentDistance = (10.0f + 50.0f) * 0.5f;
};

}  // namespace hw
