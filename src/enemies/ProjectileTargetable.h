#pragma once
#include "platform/droids/DroidProjectile.h"

namespace hw {

class Collider;
class SceneObject;

/// The droids' homing missile. It leaves at speed 0 along its launch direction, speeds up towards
/// `speed`, and steers at the centre of the player's collider, weaving `noise` metres from side to
/// side (a 2-second period) and diving onto a player closer than a metre. It turns at `seekPrecision`
/// per second towards a player ahead of it and at half that towards one behind it, so a missile that
/// has overshot swings round in a wide arc the player can dodge. With no player in the scene it flies
/// straight. Explosions, lifetime and the hit test are the droid projectile's.
class ProjectileTargetable final : public DroidProjectile {
public:
    /// The target's bounds centre is aimed at; below this distance the missile dives.
    static constexpr float kDiveDistance = 1.0f;
    static constexpr float kDive = 0.25f;

    float acceleration = 1.0f;
    float seekPrecision = 1.3f;
    /// Sideways weave amplitude in metres.
    float noise = 0.0f;
    /// Flight direction, set from the launch direction at each activation.
    Vec3 dir{0.0f, 0.0f, 1.0f};
    Ref<SceneObject> targetObject;
    Ref<Collider> targetCollider;
    float currentSpeed = 0.0f;

    ProjectileTargetable();

    static void Describe(TypeBuilder<ProjectileTargetable>& type);
    void OnActivate() override;

protected:
    void MoveStep(float deltaTime) override;
};

}  // namespace hw
