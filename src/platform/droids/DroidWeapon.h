#pragma once
#include <memory>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/math/Math.h"

namespace hw {

class DroidProjectile;
class Template;
class Transform;

/// A droid's gun. Seek turns the aiming part towards a target; IsInRange tells whether a target is
/// close enough to shoot at; Fire launches one projectile from the muzzle when the gun has reloaded.
///
/// Projectiles are kept in a small pool of scene-root instances made on demand (at most
/// `maxProjectiles` in flight), so a droid that keeps firing reuses them without allocating. A shot
/// outlives its gun: it flies on if the droid dies or is destroyed, and removes itself at its end
/// when the gun is gone (the projectile holds a handle to the gun, never a pointer).
class DroidWeapon final : public Component {
public:
    /// The projectile template; its root must carry a DroidProjectile (or a derived one).
    std::shared_ptr<Template> projectile;
    /// Where shots leave, facing its forward axis; the weapon's own transform when unset.
    Ref<Transform> muzzle;
    /// The part Seek turns (a gun arm or head); none: Seek does nothing.
    Ref<Transform> aimPivot;
    /// Degrees per second Seek turns the aim pivot.
    float aimSpeed = 180.0f;
    /// Distance from the muzzle within which a target is in range.
    float range = 10.0f;
    /// Seconds between two shots.
    float fireInterval = 1.0f;
    int maxProjectiles = 4;
    /// The droid's body, whose colliders the weapon's shots never hit; found from the droid brain
    /// (or the weapon's root) when unset.
    Ref<Transform> owner;

    /// Turns the aim pivot towards `target` by at most aimSpeed × frame time degrees.
    void Seek(Transform& target);
    bool IsInRange(const Transform& target) const;
    /// Fires when reloaded; true when a projectile left. Nothing happens (false) while reloading,
    /// when every pooled projectile is in flight, or without a usable template (logged once).
    bool Fire();

    Vec3 muzzlePosition() const;
    Vec3 muzzleForward() const;
    /// Projectiles ever made by this weapon that still exist.
    int pooledCount() const;

    static void Describe(TypeBuilder<DroidWeapon>& type);
    void OnDestroy() override;

private:
    DroidProjectile* Acquire();
    /// One more inactive shot in the pool, or nullptr (logged once) when the template cannot make one.
    DroidProjectile* MakeShot();

    std::vector<Ref<DroidProjectile>> m_Pool;
    float m_NextShot = -kInfinity;
    bool m_Warned = false;
};

}  // namespace hw
