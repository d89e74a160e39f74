/*
 * Flies a droid's shot, detects what it hits and deals the blast. OnFrame moves the shot through
 * MoveStep and then casts a ray along the segment just covered, while contact callbacks can end
 * the flight as well. Every way of exploding meets in ExplodeAt, whose m_Exploded flag lets one
 * activation explode once. After that OnFrame only counts up to lifeTime and calls PutAway.
 * OnActivate clears the per-flight state, so a pooled shot can fly again.
 */
#include "platform/droids/DroidProjectile.h"

#include <array>

#include "platform/droids/DroidWeapon.h"
#include "platform/droids/HealthInterface.h"
#include "platform/engine/Engine.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {
// Used both as a length and as a squared length; in the squared test it stands for a distance of
// about 0.001.
constexpr float kTiny = 1e-6f;
constexpr std::size_t kBlastCapacity = 32;

/// The point of `box` nearest `p` (p itself when inside).
Vec3 ClosestPoint(const Bounds& box, Vec3 p) {
    return glm::clamp(p, box.min(), box.max());
}
}  // namespace

void DroidProjectile::Describe(TypeBuilder<DroidProjectile>& type) {
    type.Field("speed", &DroidProjectile::speed)
        .Field("lifeTime", &DroidProjectile::lifeTime)
        .Field("maximumDistance", &DroidProjectile::maximumDistance)
        .Field("maximumFlightTime", &DroidProjectile::maximumFlightTime)
        .Field("damage", &DroidProjectile::damage)
        .Field("force", &DroidProjectile::force)
        .Field("radius", &DroidProjectile::radius)
        .Field("receiverDamage", &DroidProjectile::receiverDamage)
        .Field("hitLayers", &DroidProjectile::hitLayers)
        .Field("body", &DroidProjectile::body)
        .Field("explosionEffect", &DroidProjectile::explosionEffect);
    type.Op("Explode", &DroidProjectile::Explode);
    type.State("flownDistance", [](const DroidProjectile& p) { return p.flownDistance(); });
    type.State("exploded", [](const DroidProjectile& p) { return p.exploded(); });
}

void DroidProjectile::Launch(DroidWeapon* weapon, Transform* owner) {
    m_Weapon = weapon;
    m_Owner = owner;
    m_Launched = true;
}

DroidWeapon* DroidProjectile::weapon() const {
    return m_Weapon.get();
}

// Undoes what ExplodeAt did to the body, the effect and the counters. The weapon, owner and
// launched flag are left alone, so a Launch made before activation survives it.
void DroidProjectile::OnActivate() {
    m_Exploded = false;
    m_FlownDistance = 0.0f;
    m_FlightTime = 0.0f;
    m_SinceExplosion = 0.0f;
    if (SceneObject* b = body.get()) b->SetActive(true);
    if (SceneObject* e = explosionEffect.get()) e->SetActive(false);
}

void DroidProjectile::MoveStep(float deltaTime) {
    const float step = speed * deltaTime;
    transform().SetPosition(transform().position() + transform().forward() * step);
    AddFlownDistance(step);
}

void DroidProjectile::OnFrame() {
    const float dt = Time::deltaTime();
    if (m_Exploded) {
        // Counting starts the frame after the blast, so even a lifeTime of 0 leaves the exploded
        // shot in place until the next OnFrame.
        m_SinceExplosion += dt;
        if (m_SinceExplosion >= lifeTime) PutAway();
        return;
    }
    const Vec3 before = transform().position();
    MoveStep(dt);
    if (m_Exploded || !sceneObject().activeInHierarchy()) return;  // a move step may end the flight itself
    m_FlightTime += dt;
    const Vec3 after = transform().position();
    // Measured from the real positions, not from speed, because a derived MoveStep may move the
    // shot differently. Casting over the whole segment catches thin walls: at speed 50 and a 0.02
    // s frame the shot jumps 1 unit, and its end point alone could lie beyond the wall.
    const Vec3 moved = after - before;
    const float length = Magnitude(moved);
    // A shot that hardly moved has no usable direction, and the division by length below would
    // blow up.
    if (length > kTiny) {
        QueryFilter filter;
        filter.layerMask = hitLayers.value;
        filter.hitTriggers = false;
        filter.excludeHierarchy = m_Owner.get();
        RaycastHit hit;
        // The shot's own colliders are skipped too: a ray leaving a solid collider does not hit it,
        // and triggers are not considered.
        if (PhysicsWorld::Current().RaycastWith(before, moved / length, length, filter, hit) && hit.collider &&
            !IsOwn(*hit.collider)) {
            ExplodeAt(hit.point, hit.normal);
            return;
        }
    }
    // Reached only when the ray found nothing to explode on, so a hit in the last step wins over
    // the limits. With the defaults both limits fall together, 10 * 10 s = 100; at speed 20 the
    // distance limit comes first, after 5 s.
    if (m_FlownDistance >= maximumDistance || m_FlightTime >= maximumFlightTime) Explode();
}

// Without an owner, only colliders under the shot itself count as its own.
bool DroidProjectile::IsOwn(const Collider& collider) const {
    const Transform& t = collider.transform();
    if (t.IsChildOf(transform())) return true;
    const Transform* owner = m_Owner.get();
    return owner && t.IsChildOf(*owner);
}

void DroidProjectile::OnTriggerEnter(Collider& other) {
    if (m_Exploded || other.isTrigger || IsOwn(other)) return;
    if (!hitLayers.Contains(other.sceneObject().layer())) return;
    // A trigger contact brings no point or normal, so the shot's position and the reverse of its
    // heading stand in for them.
    ExplodeAt(transform().position(), -transform().forward());
}

void DroidProjectile::OnCollision(const Collision& collision) {
    const Collider* other = collision.collider.get();
    if (m_Exploded || !other || IsOwn(*other)) return;
    if (!hitLayers.Contains(other->sceneObject().layer())) return;
    ExplodeAt(collision.contactCount > 0 ? collision.point() : transform().position(), collision.normal());
}

void DroidProjectile::Explode() {
    if (m_Exploded) return;
    ExplodeAt(transform().position(), -transform().forward());
}

void DroidProjectile::ExplodeAt(Vec3 point, Vec3 normal) {
    if (m_Exploded) return;
    // Set before any object is touched, so a callback set off by the blast that leads back here
    // returns at once.
    m_Exploded = true;
    m_SinceExplosion = 0.0f;
    // The step may have carried the shot past the surface; this brings it back to the point of
    // impact.
    transform().SetPosition(point);
    if (SceneObject* b = body.get()) b->SetActive(false);
    if (SceneObject* e = explosionEffect.get()) e->SetActive(true);

    std::array<Collider*, kBlastCapacity> found{};
    const int count = Physics::OverlapSphere(point, radius, found, hitLayers.value, TriggerInteraction::Ignore);
    // Each object is hurt once and each body pushed once, however many of its colliders the blast
    // touches, by its collider nearest the blast. The lists are as small as the query buffer.
    struct Hit {
        SceneObject* object;
        RigidBody* body;  // for the push list
        float falloff;
        Vec3 nearest;
    };
    std::array<Hit, kBlastCapacity> hurt{};
    std::array<Hit, kBlastCapacity> pushed{};
    std::size_t hurtCount = 0;
    std::size_t pushedCount = 0;
    const float radiusSquared = radius * radius;
    for (int i = 0; i < count; ++i) {
        Collider* c = found[static_cast<std::size_t>(i)];
        if (!c || IsOwn(*c)) continue;
        const Vec3 nearest = ClosestPoint(c->bounds(), point);
        // Falls off with the squared distance. With radius 2 and a nearest point 1 away it is 1 -
        // 1/4 = 0.75, so a damage of 5 becomes 3.75. A blast centre inside the bounds gives 1. A
        // zero radius also gives 1, which avoids dividing by zero.
        const float falloff =
            radiusSquared > 0.0f ? Clamp01(1.0f - SqrMagnitude(nearest - point) / radiusSquared) : 1.0f;
        // Merges by object or by body, whichever of the two the caller passes; the other is null.
        // Each collider adds at most one entry to a list, so neither list can outgrow the query
        // buffer.
        const auto keep = [&](std::array<Hit, kBlastCapacity>& list, std::size_t& size, SceneObject* object,
                              RigidBody* rigidBody) {
            for (std::size_t k = 0; k < size; ++k)
                if (list[k].object == object && list[k].body == rigidBody) {
                    if (falloff > list[k].falloff) list[k] = {object, rigidBody, falloff, nearest};
                    return;
                }
            list[size++] = {object, rigidBody, falloff, nearest};
        };
        keep(hurt, hurtCount, &c->sceneObject(), nullptr);
        // Several objects can share one attached body, so pushes are gathered apart from the hurt
        // list: each object may be hurt while the body is still pushed once.
        if (RigidBody* rb = c->attachedRigidBody()) keep(pushed, pushedCount, nullptr, rb);
    }

    const Vec3 forward = transform().forward();
    const Transform* owner = m_Owner.get();
    // A shot without an owner names itself as the instigator.
    SceneObject* instigator = owner ? &owner->sceneObject() : &sceneObject();
    for (std::size_t k = 0; k < hurtCount; ++k) {
        SceneObject& object = *hurt[k].object;
        // The health interface is tried first, so an object that has both takes only the health
        // blow. A damage receiver loses the full receiverDamage wherever it stands in the blast,
        // as falloff is not applied to it.
        if (HealthInterface* health = object.GetComponent<HealthInterface>()) {
            DamageInfo info;
            info.type = DamageType::Bullet;
            info.amount = damage * hurt[k].falloff;
            info.point = hurt[k].nearest;
            info.normal = normal;
            info.direction = forward;
            info.instigator = instigator;
            health->OnDamage(info);
        } else if (DamageReceiver* receiver = object.GetComponent<DamageReceiver>()) {
            DamageMessage message;
            message.damager = this;
            message.amount = receiverDamage;
            message.direction = forward;
            message.damageSource = point;
            receiver->ApplyDamage(message);
        }
    }
    for (std::size_t k = 0; k < pushedCount; ++k) {
        RigidBody& rb = *pushed[k].body;
        Vec3 away = rb.position() - point;
        // A body sitting on the blast point has no direction away from it, so it is pushed along
        // the flight direction instead.
        away = SqrMagnitude(away) > kTiny ? away / Magnitude(away) : forward;
        rb.AddForce(away * (force * pushed[k].falloff), ForceMode::Impulse);
    }
}

void DroidProjectile::PutAway() {
    // A shot goes back to its weapon while the weapon exists; it never points at a gone weapon.
    if (m_Launched && m_Weapon) {
        sceneObject().SetActive(false);
        return;
    }
    Destroy(sceneObject());
}

}  // namespace hw
