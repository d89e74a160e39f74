#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// Puts a pushable object back where the level placed it when it falls out of the level: when a
/// collider of its object enters a death volume, the object returns to the world position and
/// rotation it had at creation, and its rigid body (if any) stops dead. Without it a crate pushed
/// off an edge would be lost for the rest of the level. Every object tagged "Dragable" in a level
/// carries one.
class PushableReset final : public Component {
public:
    /// Back to the start pose, velocities zeroed. Also callable by name from scene hooks.
    void ResetToStart();
    Vec3 startPosition() const { return m_StartPosition; }
    Quat startRotation() const { return m_StartRotation; }
    int resets() const { return m_Resets; }

    static void Describe(TypeBuilder<PushableReset>& type);

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;

private:
    Vec3 m_StartPosition{0.0f};
    Quat m_StartRotation = QuatIdentity();
    int m_Resets = 0;
};

}  // namespace hw
