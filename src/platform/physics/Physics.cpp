/*
 * Gives callers static access to the current engine's physics world. Calls forward to
 * PhysicsWorld::Current(), so no state is kept here and each call acts on whichever engine is
 * current at that moment. The forms returning a vector are built on the span forms, and the single
 * sphere cast on SphereCastAll, which leaves filtering, ordering and transform syncing to the
 * world. Gravity and the trigger default are likewise read from and written to the world itself.
 */
#include "platform/physics/Physics.h"

#include "platform/physics/PhysicsWorld.h"

namespace hw {
namespace {

// Growing results for the allocating forms: the buffer form is run again with room to spare until
// everything fits.
constexpr std::size_t kFirstGuess = 16;

}  // namespace

bool Physics::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                      std::uint32_t layerMask, TriggerInteraction triggers) {
    return PhysicsWorld::Current().Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

bool Physics::Raycast(Vec3 origin, Vec3 direction, float maxDistance, std::uint32_t layerMask,
                      TriggerInteraction triggers) {
    // Needed to call the other overload, then dropped: the caller learns just whether something
    // was hit.
    RaycastHit hit;
    return Raycast(origin, direction, hit, maxDistance, layerMask, triggers);
}

int Physics::RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> hits, float maxDistance,
                        std::uint32_t layerMask, TriggerInteraction triggers) {
    return PhysicsWorld::Current().RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                            std::uint32_t layerMask, TriggerInteraction triggers) {
    std::vector<RaycastHit> hits(kFirstGuess);
    while (true) {
        const int count = RaycastAll(origin, direction, hits, maxDistance, layerMask, triggers);
        // A completely full buffer is ambiguous, since it may hold all the hits or just the
        // nearest, so the loop ends only on a count below the size. With 20 hits the passes return
        // 16 of 16, then 20 of 32, and the vector is cut to 20. With exactly 16 hits a second pass
        // still runs.
        if (static_cast<std::size_t>(count) < hits.size()) {
            hits.resize(static_cast<std::size_t>(count));
            return hits;
        }
        hits.resize(hits.size() * 2);
    }
}

int Physics::SphereCastAll(Vec3 origin, float radius, Vec3 direction, std::span<RaycastHit> hits,
                           float maxDistance, std::uint32_t layerMask, TriggerInteraction triggers) {
    return PhysicsWorld::Current().SphereCastAll(origin, radius, direction, hits, maxDistance, layerMask,
                                                 triggers);
}

bool Physics::SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit, float maxDistance,
                         std::uint32_t layerMask, TriggerInteraction triggers) {
    // One slot is enough for the nearest hit: a full HitList gives its slot up only to a closer
    // one.
    RaycastHit nearest[1];
    if (SphereCastAll(origin, radius, direction, nearest, maxDistance, layerMask, triggers) == 0)
        return false;
    hit = nearest[0];
    return true;
}

int Physics::OverlapSphere(Vec3 center, float radius, std::span<Collider*> results, std::uint32_t layerMask,
                           TriggerInteraction triggers) {
    return PhysicsWorld::Current().OverlapSphere(center, radius, results, layerMask, triggers);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 center, float radius, std::uint32_t layerMask,
                                              TriggerInteraction triggers) {
    std::vector<Collider*> results(kFirstGuess);
    while (true) {
        const int count = OverlapSphere(center, radius, results, layerMask, triggers);
        // Same stopping rule as RaycastAll. Each larger pass repeats the whole overlap test and
        // writes from the first slot again; the final cut also strips the null pointers left in
        // the unused tail.
        if (static_cast<std::size_t>(count) < results.size()) {
            results.resize(static_cast<std::size_t>(count));
            return results;
        }
        results.resize(results.size() * 2);
    }
}

int Physics::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, std::span<Collider*> results,
                        std::uint32_t layerMask, TriggerInteraction triggers) {
    return PhysicsWorld::Current().OverlapBox(center, halfExtents, orientation, results, layerMask, triggers);
}

Vec3 Physics::gravity() {
    return PhysicsWorld::Current().gravity();
}
void Physics::SetGravity(Vec3 gravity) {
    PhysicsWorld::Current().SetGravity(gravity);
}
bool Physics::queriesHitTriggers() {
    return PhysicsWorld::Current().queriesHitTriggers;
}
// HitsTriggers reads this flag when a query runs, so a change counts from the next UseGlobal query
// on, with no rebuild.
void Physics::SetQueriesHitTriggers(bool value) {
    PhysicsWorld::Current().queriesHitTriggers = value;
}
void Physics::SyncTransforms() {
    PhysicsWorld::Current().SyncTransforms();
}

}  // namespace hw
