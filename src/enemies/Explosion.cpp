/*
 * Finds the colliders around the object, then for each solid one works out a falloff from its
 * position and passes scaled damage and a sideways impulse to whatever health and rigid body its
 * object carries. The collider buffer is kept between blasts, so only the entries counted by the
 * latest query are valid.
 */
#include "enemies/Explosion.h"

#include <span>

#include "platform/droids/HealthInterface.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {
constexpr std::size_t kFirstCapacity = 32;
}

void Explosion::Describe(TypeBuilder<Explosion>& type) {
    type.Field("effectRadius", &Explosion::effectRadius)
        .Field("effectDamage", &Explosion::effectDamage)
        .Field("effectForce", &Explosion::effectForce)
        .Field("effectLayers", &Explosion::effectLayers);
    type.Op("Explode", &Explosion::Explode);
}

void Explosion::OnActivate() {
    Explode();
}

void Explosion::Explode() {
    // The falloff divides by the squared radius: a blast without a radius reaches nothing.
    if (!(effectRadius > 0.0f)) return;
    const Vec3 center = transform().position();
    if (m_Colliders.size() < kFirstCapacity) m_Colliders.resize(kFirstCapacity);
    int count = 0;
    while (true) {
        count = Physics::OverlapSphere(center, effectRadius, std::span<Collider*>(m_Colliders), effectLayers.value,
                                       TriggerInteraction::Collide);
        // Only a count below the buffer size proves that nothing was left out: 32 hits in 32 slots
        // grow it to 64 and repeat the query.
        if (static_cast<std::size_t>(count) < m_Colliders.size()) break;
        m_Colliders.resize(m_Colliders.size() * 2);  // a full buffer may have dropped some: ask again
    }
    const float radiusSquared = effectRadius * effectRadius;
    const Vec3 back = -transform().forward();
    for (int i = 0; i < count; ++i) {
        Collider* c = m_Colliders[static_cast<std::size_t>(i)];
        if (!c || c->destroyed() || c->isTrigger) continue;
        SceneObject& object = c->sceneObject();
        const Vec3 toTarget = c->transform().position() - center;
        // With radius 5 and a collider 3 away this is (9 - 25) / -25 = 0.64, so a damage of 5
        // becomes 3.2. The clamp matters for a large collider that overlaps the sphere while its
        // position lies outside: it gets 0, not a negative blow.
        const float falloff = Clamp01((SqrMagnitude(toTarget) - radiusSquared) / (0.0f - radiusSquared));
        m_Health = object.GetComponent<HealthInterface>();
        if (m_Health) {
            DamageInfo info;
            info.type = DamageType::Explosion;
            info.amount = falloff * effectDamage;
            info.point = c->transform().position();
            info.direction = back;
            info.instigator = &sceneObject();
            m_Health->OnDamage(info);
        }
        m_Rigidbody = object.GetComponent<RigidBody>();
        if (m_Rigidbody) {
            // The offset is not normalised, so the push is zero at the centre too.
            Vec3 push = toTarget * (falloff * effectForce);
            push.y = 0.0f;
            m_Rigidbody->AddForce(push, ForceMode::Impulse);
        }
    }
    m_Health = nullptr;
    m_Rigidbody = nullptr;
}

}  // namespace hw
