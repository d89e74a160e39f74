#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Layers.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class Collider;
class DroidWeapon;
class SceneObject;
class Transform;

/// The base of droid shots. While it flies, every frame calls the virtual MoveStep (the base flies
/// straight ahead at `speed`); a derived shot may steer instead, and every move step must add what it
/// flew to the flown distance. After each move the base checks the segment just flown for a hit
/// (colliders on `hitLayers`, triggers and the shooter's own colliders excepted) and explodes on
/// the first one; it also explodes when the flown distance passes `maximumDistance` or the flight has
/// lasted `maximumFlightTime`, and on a trigger or collision contact of its own colliders.
///
/// Exploding hides `body`, shows `explosionEffect`, and hurts everything within `radius`: droids
/// through their health interface (a blow of `damage` falling off with the squared distance, type
/// bullet), damage receivers (the hero's hearts) with `receiverDamage` hit points, and pushes rigid
/// bodies with an impulse of `force` (also falling off). `lifeTime` seconds later the projectile
/// goes back to its weapon's pool (deactivated), or is destroyed when its weapon no longer exists.
///
/// Activation re-arms it; a derived OnActivate must call this one first.
class DroidProjectile : public Component {
public:
    float speed = 10.0f;
    /// Seconds the exploded shot lingers (its effect plays out) before it is put away.
    float lifeTime = 0.5f;
    float maximumDistance = 100.0f;
    /// Seconds of flight after which the shot explodes by itself.
    float maximumFlightTime = 10.0f;
    float damage = 5.0f;
    float force = 5.0f;
    float radius = 1.0f;
    /// Hit points a damage receiver in the blast loses (its scale is hearts, not droid health).
    int receiverDamage = 1;
    LayerMask hitLayers{Layers::kDefaultRaycastLayers};
    /// The visible part, hidden when the shot explodes.
    Ref<SceneObject> body;
    /// Shown when the shot explodes (hidden again at the next activation).
    Ref<SceneObject> explosionEffect;

    /// Metres flown since activation.
    float flownDistance() const { return m_FlownDistance; }
    bool exploded() const { return m_Exploded; }
    float flightTime() const { return m_FlightTime; }

    /// Set by the weapon before it activates the shot: the weapon (kept as a handle: the shot must
    /// outlive it) and the droid body whose colliders it never hits.
    void Launch(DroidWeapon* weapon, Transform* owner);
    DroidWeapon* weapon() const;
    /// Explodes at the projectile's position now (no-op once exploded).
    void Explode();

    static void Describe(TypeBuilder<DroidProjectile>& type);
    void OnActivate() override;
    void OnFrame() override;
    void OnTriggerEnter(Collider& other) override;
    void OnCollision(const Collision& collision) override;

protected:
    /// One frame of flight over `deltaTime` seconds. The base: straight ahead along its forward
    /// axis at `speed`, adding the distance to the flown distance.
    virtual void MoveStep(float deltaTime);
    void AddFlownDistance(float metres) { m_FlownDistance += metres; }

private:
    /// Whether a collider belongs to the shooter's body (or to the shot itself).
    bool IsOwn(const Collider& collider) const;
    void ExplodeAt(Vec3 point, Vec3 normal);
    void PutAway();

    Ref<DroidWeapon> m_Weapon;
    Ref<Transform> m_Owner;
    bool m_Launched = false;  // a weapon launched it (otherwise it was placed in the scene)
    bool m_Exploded = false;
    float m_FlownDistance = 0.0f;
    float m_FlightTime = 0.0f;
    float m_SinceExplosion = 0.0f;
};

}  // namespace hw
