#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/engine/Layers.h"
#include "platform/math/Math.h"
#include "platform/physics/RaycastHit.h"
#include "platform/physics/TriggerInteraction.h"

namespace hw {

class Collider;

/// Queries into the current engine's physics world. They see every transform and enable change made
/// before the call. A ray or sweep that starts inside a collider does not report that collider for
/// its surface (mesh colliders: rays see front faces only); a sphere sweep does report what it
/// overlaps at its start, at distance 0. Buffer forms fill the caller's span and return the count
/// without allocating; a ray or sweep that finds more than fits keeps the nearest, an overlap keeps
/// the first found. Each collider appears at most once per query (several colliders of one object
/// each appear). `maxDistance` may be infinite.
class Physics {
public:
    /// The nearest hit, if any.
    static bool Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance = kInfinity,
                        std::uint32_t layerMask = Layers::kDefaultRaycastLayers,
                        TriggerInteraction triggers = TriggerInteraction::UseGlobal);
    static bool Raycast(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                        std::uint32_t layerMask = Layers::kDefaultRaycastLayers,
                        TriggerInteraction triggers = TriggerInteraction::UseGlobal);
    /// Every collider along the ray, nearest first.
    static int RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> hits,
                          float maxDistance = kInfinity,
                          std::uint32_t layerMask = Layers::kDefaultRaycastLayers,
                          TriggerInteraction triggers = TriggerInteraction::UseGlobal);
    static std::vector<RaycastHit> RaycastAll(Vec3 origin, Vec3 direction, float maxDistance = kInfinity,
                                              std::uint32_t layerMask = Layers::kDefaultRaycastLayers,
                                              TriggerInteraction triggers = TriggerInteraction::UseGlobal);
    /// Every collider a sphere of `radius` meets moving from `origin` along `direction`, nearest
    /// first; those it overlaps at the start come first, at distance 0 with the normal against the
    /// direction. A zero direction or distance reports only the start overlaps.
    static int SphereCastAll(Vec3 origin, float radius, Vec3 direction, std::span<RaycastHit> hits,
                             float maxDistance = kInfinity,
                             std::uint32_t layerMask = Layers::kDefaultRaycastLayers,
                             TriggerInteraction triggers = TriggerInteraction::UseGlobal);
    /// The nearest hit of SphereCastAll.
    static bool SphereCast(Vec3 origin, float radius, Vec3 direction, RaycastHit& hit,
                           float maxDistance = kInfinity,
                           std::uint32_t layerMask = Layers::kDefaultRaycastLayers,
                           TriggerInteraction triggers = TriggerInteraction::UseGlobal);
    /// The colliders touching or inside the sphere.
    static int OverlapSphere(Vec3 center, float radius, std::span<Collider*> results,
                             std::uint32_t layerMask = Layers::kAllLayers,
                             TriggerInteraction triggers = TriggerInteraction::UseGlobal);
    static std::vector<Collider*> OverlapSphere(Vec3 center, float radius,
                                                std::uint32_t layerMask = Layers::kAllLayers,
                                                TriggerInteraction triggers = TriggerInteraction::UseGlobal);
    /// The colliders touching or inside the box of half size `halfExtents` turned by `orientation`.
    static int OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, std::span<Collider*> results,
                          std::uint32_t layerMask = Layers::kAllLayers,
                          TriggerInteraction triggers = TriggerInteraction::UseGlobal);

    static Vec3 gravity();
    static void SetGravity(Vec3 gravity);
    /// Whether queries with TriggerInteraction::UseGlobal report triggers (true at start).
    static bool queriesHitTriggers();
    static void SetQueriesHitTriggers(bool value);
    /// Brings pending transform changes into the world now (queries and steps do it themselves).
    static void SyncTransforms();
};

}  // namespace hw
