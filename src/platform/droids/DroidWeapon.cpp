#include "platform/droids/DroidWeapon.h"

#include "platform/droids/DroidBrain.h"
#include "platform/droids/DroidProjectile.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"

namespace hw {
namespace {
constexpr float kTiny = 1e-5f;

/// Where a weapon aims at a target: the middle of its collider, else its origin (a hero's origin is
/// at its feet).
Vec3 AimPoint(const Transform& target) {
    if (const Collider* c = target.sceneObject().GetComponent<Collider>(); c && c->inWorld())
        return c->bounds().center;
    return target.position();
}
}  // namespace

void DroidWeapon::Describe(TypeBuilder<DroidWeapon>& type) {
    type.Field("projectile", &DroidWeapon::projectile)
        .Field("muzzle", &DroidWeapon::muzzle)
        .Field("aimPivot", &DroidWeapon::aimPivot)
        .Field("aimSpeed", &DroidWeapon::aimSpeed)
        .Field("range", &DroidWeapon::range)
        .Field("fireInterval", &DroidWeapon::fireInterval)
        .Field("maxProjectiles", &DroidWeapon::maxProjectiles)
        .Field("owner", &DroidWeapon::owner);
    type.Op("Fire", &DroidWeapon::Fire);
    type.State("pooled", [](const DroidWeapon& w) { return w.pooledCount(); });
}

Vec3 DroidWeapon::muzzlePosition() const {
    const Transform* m = muzzle.get();
    return m ? m->position() : transform().position();
}

Vec3 DroidWeapon::muzzleForward() const {
    const Transform* m = muzzle.get();
    return m ? m->forward() : transform().forward();
}

void DroidWeapon::Seek(Transform& target) {
    Transform* pivot = aimPivot.get();
    if (!pivot) return;
    const Vec3 to = AimPoint(target) - pivot->position();
    if (SqrMagnitude(to) < kTiny * kTiny) return;
    const Quat wanted = LookRotation(to, Vec3Up());
    pivot->SetRotation(RotateTowards(pivot->rotation(), wanted, aimSpeed * Time::deltaTime()));
}

bool DroidWeapon::IsInRange(const Transform& target) const {
    return SqrMagnitude(AimPoint(target) - muzzlePosition()) <= range * range;
}

int DroidWeapon::pooledCount() const {
    int n = 0;
    for (const Ref<DroidProjectile>& p : m_Pool)
        if (p) ++n;
    return n;
}

DroidProjectile* DroidWeapon::Acquire() {
    // Shots destroyed from outside (a scene change, a level script) leave the pool.
    for (std::size_t i = 0; i < m_Pool.size();) {
        DroidProjectile* p = m_Pool[i].get();
        if (!p) {
            m_Pool[i] = m_Pool.back();
            m_Pool.pop_back();
            continue;
        }
        if (!p->sceneObject().activeSelf()) return p;
        ++i;
    }
    if (static_cast<int>(m_Pool.size()) >= maxProjectiles) return nullptr;
    if (m_Pool.capacity() == 0) m_Pool.reserve(static_cast<std::size_t>(std::max(maxProjectiles, 1)));
    // The first shot makes the whole pool: a gun reaches its last shots only when several are in the
    // air at once, which may be minutes into a fight, and a level should not build objects then.
    DroidProjectile* first = MakeShot();
    if (first && m_Pool.size() == 1)
        while (static_cast<int>(m_Pool.size()) < maxProjectiles && MakeShot()) {
        }
    return first;
}

DroidProjectile* DroidWeapon::MakeShot() {
    SceneObject* made = Instantiate(*projectile, muzzlePosition(), transform().rotation());
    if (!made) {
        if (!m_Warned)
            Log::Error("DroidWeapon on " + sceneObject().path() + ": the projectile " + projectile->path +
                           " could not be made; the weapon does not fire",
                       this);
        m_Warned = true;
        return nullptr;
    }
    DroidProjectile* shot = made->GetComponent<DroidProjectile>();
    if (!shot) {
        if (!m_Warned)
            Log::Error("DroidWeapon on " + sceneObject().path() + ": the projectile " + projectile->path +
                           " has no DroidProjectile on its root; the weapon does not fire",
                       this);
        m_Warned = true;
        Destroy(*made);
        return nullptr;
    }
    made->SetActive(false);
    m_Pool.emplace_back(shot);
    return shot;
}

bool DroidWeapon::Fire() {
    if (!projectile) {
        if (!m_Warned)
            Log::Warning("DroidWeapon on " + sceneObject().path() + ": no projectile template; it cannot fire", this);
        m_Warned = true;
        return false;
    }
    const float now = Time::time();
    if (now < m_NextShot) return false;
    DroidProjectile* shot = Acquire();
    if (!shot) return false;
    m_NextShot = now + fireInterval;
    Transform* body = owner.get();
    if (!body) {
        if (DroidBrain* brain = sceneObject().GetComponentInParent<DroidBrain>()) body = brain->Character();
        if (!body)
            if (RigidBody* rb = sceneObject().GetComponentInParent<RigidBody>()) body = &rb->transform();
        if (!body) body = &transform();
        owner = body;
    }
    const Transform* m = muzzle.get();
    shot->transform().SetPositionAndRotation(muzzlePosition(), m ? m->rotation() : transform().rotation());
    shot->Launch(this, body);
    shot->sceneObject().SetActive(true);
    return true;
}

void DroidWeapon::OnDestroy() {
    // Shots in flight finish on their own and then see that their weapon is gone; the ones waiting
    // in the pool have nobody left to fire them.
    for (const Ref<DroidProjectile>& p : m_Pool)
        if (DroidProjectile* shot = p.get(); shot && !shot->sceneObject().activeSelf()) Destroy(shot->sceneObject());
}

}  // namespace hw
