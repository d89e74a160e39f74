#pragma once
#include <memory>

#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"
#include "platform/kit/ObjectPool.h"
#include "platform/math/Math.h"

namespace hw {

class GrenadierGrenade;
class Template;
class VirtualCamera;

/// The launcher of a shooting creature (the spitter, the grenadier). Before its first frame (or at
/// the first load, whichever comes first) it makes a pool of kPoolSize instances of `projectile`,
/// which grows by one whenever every instance is out. It holds at most one projectile loaded at its
/// muzzle, with `Vcam` raised to look at it, and fires it at a world point; the projectile then
/// manages its own life and lowers the camera when it ends.
class RangeWeapon final : public Component {
public:
    static constexpr int kPoolSize = 20;

    /// Local position, relative to the weapon, at which a loaded projectile waits.
    Vec3 muzzleOffset{0.0f};
    /// The template of the projectile fired (a GrenadierGrenade or Spit on its root).
    std::shared_ptr<Template> projectile;
    /// The camera that follows the loaded projectile; without one nothing is followed.
    Ref<VirtualCamera> Vcam;

    /// Puts a projectile at the muzzle unless one is loaded (then nothing changes, the camera
    /// included).
    void LoadProjectile();
    /// The same as AttackProjectile (the spitter brain's name for it).
    void Attack(Vec3 target);
    /// Fires the loaded projectile at `target`, loading one first when none is loaded.
    void AttackProjectile(Vec3 target);
    /// The projectile at the muzzle, or nullptr.
    GrenadierGrenade* loadedProjectile() const;
    /// The pool, or nullptr before it is made (or without a usable template).
    ObjectPool* projectilePool() const { return m_ProjectilePool.get(); }

    static void Describe(TypeBuilder<RangeWeapon>& type);

    void OnStart() override;

private:
    bool EnsurePool();

    Ref<GrenadierGrenade> m_LoadedProjectile;
    std::unique_ptr<ObjectPool> m_ProjectilePool;
    bool m_ReportedSetup = false;
};

}  // namespace hw
