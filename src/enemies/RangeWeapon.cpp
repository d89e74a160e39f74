/*
 * Keeps a pool of projectiles and passes them one at a time through the muzzle: taken from the
 * pool, parented to the weapon, then detached and shot. LoadProjectile and AttackProjectile both
 * ask loadedProjectile() what is at the muzzle instead of relying on the stored reference. The
 * pool is made on first need, so a load may come before OnStart.
 */
#include "enemies/RangeWeapon.h"

#include "enemies/GrenadierGrenade.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/scene/Template.h"

namespace hw {

void RangeWeapon::Describe(TypeBuilder<RangeWeapon>& type) {
    type.Field("muzzleOffset", &RangeWeapon::muzzleOffset)
        .Field("projectile", &RangeWeapon::projectile)
        .Field("Vcam", &RangeWeapon::Vcam);
    type.Op("LoadProjectile", &RangeWeapon::LoadProjectile)
        .Op("Attack", &RangeWeapon::Attack)
        .Op("AttackProjectile", &RangeWeapon::AttackProjectile);
    type.State("m_LoadedProjectile", [](const RangeWeapon& w) {
        const GrenadierGrenade* loaded = w.loadedProjectile();
        return loaded ? loaded->sceneObject().path() : std::string();
    });
    type.State("poolSize", [](const RangeWeapon& w) { return w.m_ProjectilePool ? w.m_ProjectilePool->size() : 0; });
}

void RangeWeapon::OnStart() {
    EnsurePool();
    if (!Vcam && !m_ReportedSetup)
        Log::Warning("RangeWeapon on " + sceneObject().path() + ": no Vcam, so its shots are not followed");
}

// Returns whether a pool exists, making it on the first call that has a template. Without a
// template it tries again on later calls but warns once, through the flag LoadProjectile also
// uses.
bool RangeWeapon::EnsurePool() {
    if (m_ProjectilePool) return true;
    if (!projectile) {
        if (!m_ReportedSetup) {
            m_ReportedSetup = true;
            Log::Warning("RangeWeapon on " + sceneObject().path() + ": no projectile template, so it fires nothing");
        }
        return false;
    }
    m_ProjectilePool = std::make_unique<ObjectPool>(*projectile, kPoolSize);
    m_ProjectilePool->SetGrowWhenEmpty(projectile);
    return true;
}

GrenadierGrenade* RangeWeapon::loadedProjectile() const {
    GrenadierGrenade* loaded = m_LoadedProjectile.get();
    // A loaded projectile that left the muzzle some other way (destroyed, deactivated with its
    // launcher's creature, returned to the pool) is no longer loaded.
    if (!loaded || !loaded->sceneObject().activeInHierarchy() || loaded->transform().parent() != &transform())
        return nullptr;
    return loaded;
}

void RangeWeapon::LoadProjectile() {
    if (loadedProjectile()) return;
    // A stale reference may remain after the check above, so it is dropped before any early
    // return.
    m_LoadedProjectile = nullptr;
    if (!EnsurePool()) return;
    SceneObject* made = m_ProjectilePool->GetNew();
    if (!made) return;  // the pool has said why
    GrenadierGrenade* grenade = made->GetComponent<GrenadierGrenade>();
    if (!grenade) {
        if (!m_ReportedSetup) {
            m_ReportedSetup = true;
            Log::Warning("RangeWeapon on " + sceneObject().path() + ": the projectile \"" + projectile->path +
                         "\" carries no GrenadierGrenade or Spit, so it fires nothing");
        }
        // The unusable instance goes back, or each failed load would take another one out of the
        // pool.
        m_ProjectilePool->Free(*made);
        return;
    }
    Transform& t = made->transform();
    // Parented first, because the local position, rotation and scale that follow are relative to
    // the weapon.
    t.SetParent(&transform(), false);
    t.SetLocalPosition(muzzleOffset);
    t.SetLocalRotation(QuatIdentity());
    // AttackProjectile rewrites the scale when it fires, so a reused projectile needs it set
    // again.
    t.SetLocalScale(grenade->authoredScale());
    if (VirtualCamera* camera = Vcam.get()) {
        camera->SetLookAt(&t);
        camera->SetPriority(GrenadierGrenade::kFollowPriority);
    }
    grenade->Vcam = Vcam;
    m_LoadedProjectile = grenade;
}

void RangeWeapon::Attack(Vec3 target) {
    AttackProjectile(target);
}

void RangeWeapon::AttackProjectile(Vec3 target) {
    if (!loadedProjectile()) LoadProjectile();
    GrenadierGrenade* grenade = loadedProjectile();
    // The muzzle counts as empty before Shot runs, so the next load takes another projectile.
    m_LoadedProjectile = nullptr;
    if (!grenade) return;
    Transform& t = grenade->transform();
    t.SetParent(nullptr, true);
    // Detaching with the world pose kept folds the weapon's scale into the local one. The x value
    // is then used on all axes, so (2, 1, 1) becomes (2, 2, 2).
    const float s = t.localScale().x;
    t.SetLocalScale(Vec3(s, s, s));
    grenade->Shot(target, this);
}

}  // namespace hw
