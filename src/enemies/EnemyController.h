#pragma once
#include <string>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class PathAgent;
class RigidBody;
class StateMachine;

/// The body of every creature: follows its path agent over the navigation mesh (or, when told not
/// to, lets the animation's root motion move it), takes knock-backs and falls as an external
/// velocity with gravity, checks the ground each physics step, and stands frozen with its animation
/// while the player's control is released.
class EnemyController final : public Component {
public:
    static constexpr float k_GroundedRayDistance = 0.8f;

    bool interpolateTurning = false;
    bool applyAnimationRotation = false;
    /// Label of the state being played ("Run", "Walk", …), written by the state setter behaviour.
    std::string State;
    float RunSpeed = 1.0f;
    float WalkSpeed = 1.0f;
    /// The path agent's speed while the body follows it.
    float temp = 0.0f;

    StateMachine* animator() const;
    bool grounded() const { return m_Grounded; }
    PathAgent* pathAgent() const;
    Vec3 externalForce() const { return m_ExternalForce; }
    bool followPathAgent() const { return m_FollowPathAgent; }
    bool underExternalForce() const { return m_UnderExternalForce; }

    void SetTarget(Vec3 position);
    void SetFollowPathAgent(bool follow);
    void AddForce(Vec3 force, bool useGravity = true);
    void ClearForce();
    void SetForward(Vec3 forward);
    /// The animation's root displacement of the last update, scaled by RunSpeed or WalkSpeed per State.
    Vec3 deltaPosition() const;

    static void Describe(TypeBuilder<EnemyController>& type);

    void OnActivate() override;
    void OnPhysicsStep() override;
    void OnRootMotion() override;

private:
    void AddForceOp(Vec3 force) { AddForce(force, true); }
    /// Whether a move of the body by `movement` meets something (a zero move counts as blocked).
    bool Blocked(Vec3 movement) const;

    Ref<PathAgent> m_PathAgent;
    bool m_FollowPathAgent = true;
    Ref<StateMachine> m_Animator;
    bool m_UnderExternalForce = false;
    bool m_ExternalForceAddGravity = true;
    Vec3 m_ExternalForce{0.0f};
    bool m_Grounded = false;
    Ref<RigidBody> m_Rigidbody;
};

}  // namespace hw
