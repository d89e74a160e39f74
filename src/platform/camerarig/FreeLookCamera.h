#pragma once
#include "platform/camerarig/AxisRecentering.h"
#include "platform/camerarig/CameraAxis.h"
#include "platform/camerarig/OrbitRig.h"
#include "platform/camerarig/VirtualCamera.h"

namespace hw {

/// A virtual camera orbiting its follow target, steered by two axes:
/// - the horizontal axis is the heading in degrees: at heading h the camera stands behind the target
///   as seen along yaw h, so it looks along yaw h (0 looks along +z, 90 along +x);
/// - the vertical axis (0..1) picks the orbit: 1 the top rig, 0.5 the middle, 0 the bottom, with the
///   height, radius and noise interpolated in between.
/// It looks at the look-at target, or at the follow target when it has none. Without a follow target
/// it stays where its transform is. The axes move from their input values each frame (see
/// CameraAxis); the vertical axis may recentre to 0.5. The inherited noise channel, when set, sways on
/// top of the rigs' channels.
class FreeLookCamera final : public VirtualCamera {
public:
    static constexpr int kTopRig = 0;
    static constexpr int kMiddleRig = 1;
    static constexpr int kBottomRig = 2;

    CameraAxis xAxis{0.0f, 300.0f, "Mouse X", 0.0f};
    CameraAxis yAxis{0.5f, 2.0f, "Mouse Y", 0.0f};
    AxisRecentering yAxisRecentering;
    OrbitRig topRig{4.5f, 1.75f, std::nullopt};
    OrbitRig middleRig{2.5f, 3.0f, std::nullopt};
    OrbitRig bottomRig{0.4f, 1.3f, std::nullopt};

    /// Rig 0 top, 1 middle, 2 bottom; throws std::out_of_range for any other index.
    OrbitRig& rig(int index);
    /// Height and radius of the orbit at vertical axis value `y` (clamped to 0..1).
    void OrbitAt(float y, float& height, float& radius) const;

    /// The look-at target, else the orbit's centre (follow target + `followOffset`).
    bool AimPoint(Vec3& point) const override;

    void SetHeading(float degrees) { xAxis.value = degrees; }
    void SetRecentering(bool enabled) { yAxisRecentering.enabled = enabled; }

    static void Describe(TypeBuilder<FreeLookCamera>& type);

protected:
    void PlaceBody(float deltaTime, Vec3& position, Quat& rotation) override;
    void AddNoise(float deltaTime, Vec3& positionOffset, Vec3& rotationOffsetDegrees) override;

private:
    void MoveAxes(float deltaTime);
    float m_VerticalIdleTime = 0.0f;  // seconds without vertical input, for recentring
};

}  // namespace hw
