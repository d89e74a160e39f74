/*
 * Compares the collider pairs Bullet reports for a step with those touching before it, and turns
 * the differences into hook calls. Collect builds a list sorted by collider serial and walks it
 * beside m_Pairs, which must therefore stay sorted between steps. Changes go through Queue into
 * m_Events, and Deliver runs the hooks afterwards, so Collect itself calls none. Pairs and events
 * hold raw pointers, so a collider must stay alive until its last queued event is delivered.
 */
#include "platform/physics/ContactTracker.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <limits>

#include "platform/engine/Engine.h"
#include "platform/engine/Layers.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {

// A new solid contact counts once the surfaces are this close; it then lasts while Bullet keeps any
// point of the manifold, so a resting body does not flicker in and out of contact.
constexpr float kTouchDistance = 0.005f;

}  // namespace

ContactTracker::ContactTracker(PhysicsWorld& world) : m_World(world) {
    m_Pairs.reserve(256);
    m_Found.reserve(256);
    m_Next.reserve(256);
    m_Events.reserve(64);
}

void ContactTracker::Collect(btDispatcher& dispatcher) {
    m_Found.clear();
    const int manifolds = dispatcher.getNumManifolds();
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold* manifold = dispatcher.getManifoldByIndexInternal(i);
        const int points = manifold->getNumContacts();
        if (points == 0) continue;
        // One manifold is one pair of shapes: for a body's compound shape, one child.
        const btManifoldPoint& first = manifold->getContactPoint(0);
        Collider* c0 = PhysicsWorld::ColliderOf(*manifold->getBody0(), first.m_index0);
        Collider* c1 = PhysicsWorld::ColliderOf(*manifold->getBody1(), first.m_index1);
        // A collider destroyed during this frame's steps starts nothing new; its overlaps end now.
        if (!c0 || !c1 || c0 == c1 || c0->destroyed() || c1->destroyed()) continue;
        if (!Layers::Collide(c0->sceneObject().layer(), c1->sceneObject().layer())) continue;
        // The collider with the lower serial becomes a, so a pair has one identity whichever way
        // round Bullet lists it: serials 9 and 4 become keys 4 and 9, and the normal is flipped to
        // keep pointing towards a.
        const bool swap = c1->m_Serial < c0->m_Serial;
        Pair pair;
        pair.a = swap ? c1 : c0;
        pair.b = swap ? c0 : c1;
        pair.keyA = pair.a->m_Serial;
        pair.keyB = pair.b->m_Serial;
        pair.kind = c0->m_BuiltTrigger || c1->m_BuiltTrigger ? Kind::Trigger : Kind::Collision;
        pair.separation = std::numeric_limits<float>::infinity();
        pair.count = 0;
        for (int k = 0; k < points; ++k) {
            const btManifoldPoint& point = manifold->getContactPoint(k);
            pair.separation = std::min(pair.separation, point.getDistance());
            // Skips only the storing: separation still has to cover the points beyond
            // kMaxContacts.
            if (pair.count == Collision::kMaxContacts) continue;
            // Bullet's normal points from body 1 towards body 0.
            const Vec3 normal = FromBullet(point.m_normalWorldOnB);
            pair.points[pair.count++] = {
                FromBullet((point.getPositionWorldOnA() + point.getPositionWorldOnB()) * 0.5f),
                swap ? -normal : normal, point.getDistance()};
        }
        m_Found.push_back(pair);
    }
    // Sorting puts equal pairs side by side for the merge below and gives the order that the walk
    // against m_Pairs relies on.
    std::sort(m_Found.begin(), m_Found.end(), Before);
    // Several manifolds of one collider pair (a shape against a mesh's triangles) merge into one.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Found.size(); ++i) {
        if (kept > 0 && m_Found[kept - 1].keyA == m_Found[i].keyA &&
            m_Found[kept - 1].keyB == m_Found[i].keyB) {
            Pair& into = m_Found[kept - 1];
            into.separation = std::min(into.separation, m_Found[i].separation);
            for (std::uint8_t k = 0; k < m_Found[i].count && into.count < Collision::kMaxContacts; ++k)
                into.points[into.count++] = m_Found[i].points[k];
            continue;
        }
        m_Found[kept++] = m_Found[i];
    }
    m_Found.resize(kept);

    // A trigger needs overlap in every step, while a solid pair needs kTouchDistance only to
    // start: at 0.01 apart a new solid pair is ignored and a known one is kept.
    auto touching = [](const Pair& pair, bool wasTouching) {
        if (pair.kind == Kind::Trigger) return pair.separation <= 0.0f;
        return wasTouching || pair.separation <= kTouchDistance;
    };
    m_Next.clear();
    std::size_t i = 0, j = 0;
    // Walks two sorted lists at once. With old pairs 1-2 and 1-5 and found pairs 1-5 and 3-4, 1-2
    // is gone, 1-5 is known and 3-4 is new. A solid pair that is gone is dropped without an event.
    while (i < m_Pairs.size() || j < m_Found.size()) {
        if (j == m_Found.size() || (i < m_Pairs.size() && Before(m_Pairs[i], m_Found[j]))) {
            if (m_Pairs[i].kind == Kind::Trigger) Queue(EventType::TriggerExit, m_Pairs[i]);
            ++i;
            continue;
        }
        const Pair& found = m_Found[j];
        // The branch above has ruled out that the old pair sorts first, so if the found one does
        // not either, their keys are equal.
        const bool known = i < m_Pairs.size() && !Before(found, m_Pairs[i]);
        const bool sameKind = known && m_Pairs[i].kind == found.kind;
        // A pair that changed kind counts as new: an old trigger overlap gets its exit first, and
        // the new kind must then qualify without the allowance for known pairs.
        if (known && !sameKind && m_Pairs[i].kind == Kind::Trigger) Queue(EventType::TriggerExit, m_Pairs[i]);
        if (touching(found, sameKind)) {
            m_Next.push_back(found);
            if (!sameKind)
                Queue(found.kind == Kind::Trigger ? EventType::TriggerEnter : EventType::CollisionEnter,
                      found);
        } else if (sameKind && found.kind == Kind::Trigger) {
            Queue(EventType::TriggerExit, m_Pairs[i]);
        }
        if (known) ++i;
        ++j;
    }
    m_Pairs.swap(m_Next);
}

// Packs the remaining pairs forwards in place, which keeps them sorted for Collect. Dropping the
// pair here also stops Collect from queueing a second exit for it.
void ContactTracker::ColliderLeft(Collider& collider) {
    std::size_t kept = 0;
    for (std::size_t i = 0; i < m_Pairs.size(); ++i) {
        const Pair& pair = m_Pairs[i];
        if (pair.a != &collider && pair.b != &collider) {
            m_Pairs[kept++] = pair;
            continue;
        }
        if (pair.kind == Kind::Trigger) Queue(EventType::TriggerExit, pair);
    }
    m_Pairs.resize(kept);
}

void ContactTracker::Queue(EventType type, const Pair& pair) {
    m_Events.push_back({type, pair.a, pair.b, pair.a->m_Body, pair.b->m_Body, pair.count, pair.points});
}

void ContactTracker::Deliver() {
    if (m_Delivering) return;
    m_Delivering = true;
    // Hooks may queue more events (by disabling a collider); the loop runs until none are left.
    for (std::size_t i = 0; i < m_Events.size(); ++i) {
        // A copy, because a hook may queue events and make m_Events reallocate under a reference.
        const Event event = m_Events[i];
        DeliverTo(*event.a, *event.b, event, true);
        DeliverTo(*event.b, *event.a, event, false);
    }
    m_Events.clear();
    m_Delivering = false;
}

// Builds the record from self's side: stored normals point towards a, so they are negated for b
// and each side sees them pointing at itself. Trigger events leave the record pointer null.
void ContactTracker::DeliverTo(Collider& self, Collider& other, const Event& event, bool selfIsA) {
    RigidBody* selfBody = selfIsA ? event.bodyA : event.bodyB;
    Collision record;
    const Collision* recordPointer = nullptr;
    if (event.type == EventType::CollisionEnter) {
        record.collider = &other;
        record.rigidBody = selfIsA ? event.bodyB : event.bodyA;
        record.thisCollider = &self;
        record.contactCount = event.count;
        for (int k = 0; k < event.count; ++k) {
            record.contacts[static_cast<std::size_t>(k)] = event.points[static_cast<std::size_t>(k)];
            if (!selfIsA) record.contacts[static_cast<std::size_t>(k)].normal *= -1.0f;
        }
        recordPointer = &record;
    }
    SceneObject& own = self.sceneObject();
    DeliverToObject(own, other, event, recordPointer);
    // When the body sits on the collider's own object, that object has already been told.
    if (selfBody && &selfBody->sceneObject() != &own)
        DeliverToObject(selfBody->sceneObject(), other, event, recordPointer);
}

// Activity is checked at delivery, so an object deactivated since the event was queued gets no
// hook.
void ContactTracker::DeliverToObject(SceneObject& object, Collider& other, const Event& event,
                                     const Collision* record) {
    if (object.destroyed() || !object.activeInHierarchy()) return;
    const std::vector<Component*>& components = object.components();
    // Hooks may add components; those added during delivery are included.
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component* c = components[i];
        if (c->destroyed()) continue;
        switch (event.type) {
            case EventType::TriggerEnter:
                Engine::Guard(c, "OnTriggerEnter", [&] { c->OnTriggerEnter(other); });
                break;
            case EventType::TriggerExit:
                Engine::Guard(c, "OnTriggerExit", [&] { c->OnTriggerExit(other); });
                break;
            case EventType::CollisionEnter:
                Engine::Guard(c, "OnCollision", [&] { c->OnCollision(*record); });
                break;
        }
    }
}

}  // namespace hw
