#pragma once
#include <cstdint>
#include <optional>

#include "platform/camerarig/CameraObstacleAvoider.h"
#include "platform/camerarig/CameraState.h"
#include "platform/camerarig/NoiseChannel.h"
#include "platform/engine/Component.h"
#include "platform/engine/Transform.h"

namespace hw {

template <class T>
class TypeBuilder;
class CameraObstacleAvoider;

/// A shot the camera brain can show: the brain shows the active virtual camera of highest priority
/// (on a tie, the one activated most recently) and blends between them. An inactive or disabled
/// virtual camera is never shown.
///
/// Placement, once per frame after all frame updates: with a follow target the camera object moves to
/// the target's position + `followOffset` (world axes); with a look-at target it turns to face that
/// target's position as it is at that moment (after any jitter of the frame); otherwise its own
/// transform is the shot. A `CameraObstacleAvoider` on the same object then keeps the shot out of the
/// level, and the noise channel's sway is added; both go to the shot, not to the object.
/// An animation state machine may sit on the same object (the game plays a "HitCamera" state on it).
class VirtualCamera : public Component {
public:
    int priority = 10;
    Ref<Transform> follow;
    Ref<Transform> lookAt;
    /// Vertical field of view in degrees; the shot holds it within 1..179.
    float fieldOfView = 60.0f;
    Vec3 followOffset{0.0f};
    std::optional<NoiseChannel> noise;

    /// The noise channel, or nullptr when the camera has none.
    NoiseChannel* noiseChannel() { return noise ? &*noise : nullptr; }
    /// The shot as of the rig's last pass (noise included). Before the first pass: the transform.
    const CameraState& state() const { return m_State; }
    /// Orders activations for the brain's tie rule: larger is more recent; 0 while inactive.
    std::uint64_t activationOrder() const { return m_ActivationOrder; }

    void SetPriority(int value) { priority = value; }
    void SetFollow(Transform* target) { follow = target; }
    void SetLookAt(Transform* target) { lookAt = target; }
    void SetFieldOfView(float degrees) { fieldOfView = degrees; }

    /// The rig's per-frame pass (the brains' system calls it while the camera is active): moves the
    /// camera object to its shot and advances its noise by `deltaTime` seconds of game time.
    void UpdateShot(float deltaTime);
    /// The point the camera looks along its line from (the look-at target, else the follow target),
    /// written to `point`; false when it has neither.
    virtual bool AimPoint(Vec3& point) const;

    static void Describe(TypeBuilder<VirtualCamera>& type);

    void OnActivate() override;
    void OnDeactivate() override;

protected:
    /// Where the camera body goes and where it looks, written to `position` and `rotation` (which
    /// come in as the object's current placement).
    virtual void PlaceBody(float deltaTime, Vec3& position, Quat& rotation);
    /// Adds the sway of every noise channel of the shot, each advanced by `deltaTime` first.
    virtual void AddNoise(float deltaTime, Vec3& positionOffset, Vec3& rotationOffsetDegrees);
    /// Turns `rotation` to look from `position` at the look-at target, if there is one and it is
    /// not at `position`.
    void AimAtLookAt(Vec3 position, Quat& rotation) const;

private:
    friend class CameraRigSystem;
    friend class CameraObstacleAvoider;
    CameraState m_State;
    Ref<CameraObstacleAvoider> m_Avoider;  // set while an active avoider sits on the object
    std::uint64_t m_ActivationOrder = 0;
    std::int32_t m_RigIndex = -1;  // place in the rig system's list while active
};

}  // namespace hw
