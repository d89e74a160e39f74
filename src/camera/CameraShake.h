#pragma once
#include <vector>

#include "common/ShakeRequests.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class Transform;
class VirtualCamera;

/// Jitters the look-at target of the virtual camera on the same object around the target's resting
/// local position for a set time, after all frame updates and before the camera rig reads the
/// target. Every enabled shaker is in `s_Cameras`, so one call shakes or stops them all; the list
/// never holds a shaker that has been disabled, deactivated or destroyed.
class CameraShake final : public Component {
public:
    /// Jitter radius and duration of the shake the hero's hits start on every camera.
    static constexpr float k_PlayerHitShakeAmount = kPlayerHitShakeAmount;
    static constexpr float k_PlayerHitShakeTime = kPlayerHitShakeTime;

    /// Duration (seconds) and jitter radius of the shake `Shaker()` starts.
    float Shake_Time = 0.0f;
    float Shake_Amount = 0.0f;

    /// If no shake runs, the target's current local position becomes its resting position; then a
    /// shake of `amount` (the target's local units) for `time` seconds of game time replaces any
    /// running one. A second start during a shake keeps the first resting position.
    void StartShake(float amount, float time);
    void Shaker();
    /// Ends the shake where the last jitter left the target: that point becomes its resting position.
    void StopShake();

    /// StartShake / StopShake on every enabled shaker, in the order they were enabled.
    static void Shake(float amount, float time);
    static void Stop();
    /// The enabled shakers in order.
    static const std::vector<Ref<CameraShake>>& cameras();

    bool isShaking() const { return m_IsShaking; }
    float shakeAmount() const { return m_ShakeAmount; }
    float remainingShakeTime() const { return m_RemainingShakeTime; }
    Vec3 originalLocalPosition() const { return m_OriginalLocalPosition; }

    static void Describe(TypeBuilder<CameraShake>& type);

    void OnCreate() override;
    void OnActivate() override;
    void OnDeactivate() override;
    void OnLateFrame() override;

private:
    /// The transform that moves: the virtual camera's look-at target, or nullptr without one.
    Transform* Target() const;
    /// A destroyed shaker's handle dies at Destroy, before its deactivation hook takes it off the
    /// list at the end of the frame; readers drop such entries first, so none is ever seen.
    static void DropDestroyed();

    float m_ShakeAmount = 0.0f;
    float m_RemainingShakeTime = 0.0f;
    Ref<VirtualCamera> m_VirtualCamera;
    bool m_IsShaking = false;
    Vec3 m_OriginalLocalPosition{0.0f};
    mutable bool m_ReportedNoTarget = false;

    static std::vector<Ref<CameraShake>> s_Cameras;
};

}  // namespace hw
