#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/engine/EngineSystem.h"
#include "platform/math/Math.h"
#include "platform/physics/ContactTracker.h"
#include "platform/physics/JointSet.h"
#include "platform/physics/MeshShapeCache.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/TriggerInteraction.h"

class btBroadphaseInterface;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btCollisionObject;
class btConstraintSolver;
class btConvexShape;
class btDiscreteDynamicsWorld;
class btOverlapFilterCallback;
class btTransform;

namespace hw {

class Collider;
class Engine;
class RigidBody;
class Transform;

/// Which colliders a query considers.
struct QueryFilter {
    std::uint32_t layerMask = 0xFFFFFFFFu;
    bool hitTriggers = true;
    /// Colliders on this object or below it are skipped (a character's own parts).
    const Transform* excludeHierarchy = nullptr;
    /// Colliders that are part of, or ride on, this body are skipped.
    const RigidBody* excludeBody = nullptr;
    /// Skips colliders whose body has collision detection off (moves that must collide like the sim).
    bool onlyColliding = false;

    bool Accepts(const Collider& collider) const;
};

/// The engine's one physics world, on Bullet: it owns the Bullet world, keeps it in step with the
/// colliders, bodies and capsules of the loaded scenes, runs one simulation step of the fixed step
/// time per engine physics step, reports contacts after it, and answers queries. Queries see every
/// transform and enable change made before them; see docs/physics.md for the rules.
class PhysicsWorld final : public EngineSystem {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world of the current engine (created on first use).
    static PhysicsWorld& Current();

    Vec3 gravity() const { return m_Gravity; }
    void SetGravity(Vec3 gravity);
    /// What TriggerInteraction::UseGlobal means.
    bool queriesHitTriggers = true;

    void OnStepSimulate() override;
    /// Brings transform changes made since the last sync into the world (cheap when there are none).
    void SyncTransforms();

    // Queries (contracts in Physics.h). Buffers belong to the caller; nothing is allocated.
    bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance, std::uint32_t layerMask,
                 TriggerInteraction triggers);
    int RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> hits, float maxDistance,
                   std::uint32_t layerMask, TriggerInteraction triggers);
    int SphereCastAll(Vec3 origin, float radius, Vec3 direction, std::span<RaycastHit> hits,
                      float maxDistance, std::uint32_t layerMask, TriggerInteraction triggers);
    int OverlapSphere(Vec3 center, float radius, std::span<Collider*> results, std::uint32_t layerMask,
                      TriggerInteraction triggers);
    int OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, std::span<Collider*> results,
                   std::uint32_t layerMask, TriggerInteraction triggers);
    /// The nearest hit along a ray among the colliders `filter` accepts.
    bool RaycastWith(Vec3 origin, Vec3 direction, float maxDistance, const QueryFilter& filter,
                     RaycastHit& hit);
    /// The nearest hit of `shape` moved from `from` by `motion` (start overlaps count only when the
    /// motion goes deeper, so a shape can always move out of what it overlaps).
    bool SweepShape(const btConvexShape& shape, const btTransform& from, Vec3 motion,
                    const QueryFilter& filter, RaycastHit& hit);

    /// The Bullet world itself, for benchmarks and tools that compare against Bullet directly.
    btDiscreteDynamicsWorld& bulletWorld() { return *m_World; }
    std::size_t colliderCount() const { return m_Colliders.size(); }
    std::size_t bodyCount() const { return m_Bodies.size(); }
    /// Distinct meshes that mesh colliders in the world use.
    std::size_t meshShapeCount() const { return m_Meshes.size(); }
    /// The world's joints and their constraints.
    JointSet& joints() { return *m_Joints; }

    // Registration, for the physics components.
    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    /// Re-homes a registered collider after its shape, trigger flag or body changed.
    void RefreshCollider(Collider& collider);
    void AddBody(RigidBody& body);
    void RemoveBody(RigidBody& body);

private:
    friend class ContactTracker;
    class Filter;

    /// Where a registered collider lives: part of a body's shape, or its own object (riding on a body
    /// or not).
    void Home(Collider& collider);
    void Unhome(Collider& collider);
    /// Builds the collider's Bullet shape from its authored shape and world scale.
    void BuildShape(Collider& collider);
    void DropShape(Collider& collider);
    RigidBody* FindBodyFor(const Collider& collider) const;
    void CreateOwnObject(Collider& collider, RigidBody* body);
    void DestroyOwnObject(Collider& collider);
    void PlaceOwnObject(Collider& collider);
    /// Puts a Bullet object back into the broadphase so its pairs are filtered afresh.
    void Reinsert(btCollisionObject& object);
    /// Rebuilds a registered body's shape and Bullet body (its parts or settings changed).
    void RebuildBody(RigidBody& body);

    /// Calls `visit(Collider&, const btCollisionShape&, const btTransform& placement)` for each collider a
    /// Bullet object carries: the collider itself, or every part of a body's shape.
    template <class Visit>
    static void ForEachCollider(const btCollisionObject& object, Visit&& visit);
    /// Walks the broadphase along the segment `length` long from `origin` along the unit `dir`, testing
    /// every collider the filter accepts into `sink` (a hit sink of the query code).
    template <class Sink>
    void CastRay(Vec3 origin, Vec3 dir, float length, const QueryFilter& filter, Sink& sink);
    /// The collider behind a Bullet object and (for a body) one of its shape's children.
    static Collider* ColliderOf(const btCollisionObject& object, int childIndex);

    void SyncCollider(Collider& collider);
    void SyncBody(RigidBody& body);
    void ApplyBodySettings(RigidBody& body);
    void BeforeStep(RigidBody& body, float dt);
    void AfterStep(RigidBody& body, float dt);
    /// Clamps an unbounded query to the extent of the world so hits keep their precision.
    float Reach(Vec3 origin, float maxDistance) const;
    bool HitsTriggers(TriggerInteraction triggers) const;
    /// False (with one warning per world) when a query's vectors are not finite: it then finds nothing.
    bool Finite(const char* query, Vec3 a, Vec3 b);

    Engine& m_Engine;
    std::unique_ptr<btCollisionConfiguration> m_Configuration;
    std::unique_ptr<btCollisionDispatcher> m_Dispatcher;
    std::unique_ptr<btBroadphaseInterface> m_Broadphase;
    std::unique_ptr<btConstraintSolver> m_Solver;
    std::unique_ptr<btDiscreteDynamicsWorld> m_World;
    std::unique_ptr<Filter> m_Filter;
    std::unique_ptr<JointSet> m_Joints;  // after m_World: constraints go before the Bullet world
    ContactTracker m_Contacts;
    MeshShapeCache m_Meshes;
    Vec3 m_Gravity{0.0f, -9.81f, 0.0f};

    std::vector<Collider*> m_Colliders;
    std::vector<RigidBody*> m_Bodies;
    std::vector<Collider*> m_Scratch;
    std::uint64_t m_NextSerial = 1;
    std::uint64_t m_SyncedChange = 0;  // the global transform change count last synced
    bool m_WarnedNonFinite = false;
};

}  // namespace hw
