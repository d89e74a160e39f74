#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "platform/physics/Collision.h"

class btDispatcher;

namespace hw {

class Collider;
class PhysicsWorld;
class RigidBody;
class SceneObject;

/// Turns the Bullet manifolds of each step into trigger enter/exit and collision enter hooks, each
/// pair once per entry, and delivers them to the components of both objects (and of the bodies they
/// ride on). Hooks may change the world freely: events they cause (a collider disabled inside a
/// hook ends its overlaps) are queued behind the current ones.
class ContactTracker {
public:
    explicit ContactTracker(PhysicsWorld& world);

    /// Derives this step's touching pairs from the dispatcher's manifolds and queues the changes.
    void Collect(btDispatcher& dispatcher);
    /// `collider` leaves the world: its trigger overlaps end (queued as exits), its contacts are dropped.
    void ColliderLeft(Collider& collider);
    /// Delivers every queued event; a call made while delivering returns at once (the running
    /// delivery picks the new events up).
    void Deliver();

    std::size_t pairCount() const { return m_Pairs.size(); }

private:
    enum class Kind : std::uint8_t { Trigger, Collision };
    enum class EventType : std::uint8_t { TriggerEnter, TriggerExit, CollisionEnter };
    struct Pair {
        std::uint64_t keyA, keyB;  // serials, keyA < keyB
        Collider* a;
        Collider* b;
        Kind kind;
        float separation;  // the smallest over the manifold's points
        std::uint8_t count;
        std::array<ContactPoint, Collision::kMaxContacts> points;  // normals point towards a
    };
    struct Event {
        EventType type;
        Collider* a;
        Collider* b;
        RigidBody* bodyA;  // the bodies the colliders moved with when the event arose
        RigidBody* bodyB;
        std::uint8_t count;
        std::array<ContactPoint, Collision::kMaxContacts> points;
    };

    static bool Before(const Pair& x, const Pair& y) {
        return x.keyA != y.keyA ? x.keyA < y.keyA : x.keyB < y.keyB;
    }
    void Queue(EventType type, const Pair& pair);
    void DeliverTo(Collider& self, Collider& other, const Event& event, bool selfIsA);
    static void DeliverToObject(SceneObject& object, Collider& other, const Event& event,
                                const Collision* record);

    PhysicsWorld& m_World;
    std::vector<Pair> m_Pairs;    // touching after the last step, sorted
    std::vector<Pair> m_Found;    // scratch: this step's candidates
    std::vector<Pair> m_Next;     // scratch: this step's touching pairs
    std::vector<Event> m_Events;  // waiting for delivery
    bool m_Delivering = false;
};

}  // namespace hw
