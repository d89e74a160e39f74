// The physics world's queries: Bullet's broadphase picks the candidates, our filter decides which
// colliders count, and Bullet's single-object routines (or the exact tests of ShapeOverlap) test them.
// Every buffer belongs to the caller; nothing here allocates.

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/ShapeOverlap.h"

namespace hw {

// Hides the two layouts a Bullet object can have. `visit` receives the collider, its own shape and
// that shape's world placement, whether the collider has an object to itself or is one part of a
// body. Parts are read from m_Parts rather than from the compound, so each hit can be credited to
// its collider without a child index.
template <class Visit>
void PhysicsWorld::ForEachCollider(const btCollisionObject& object, Visit&& visit) {
    const auto& proxy = *static_cast<const PhysicsProxy*>(object.getUserPointer());
    if (proxy.collider) {
        visit(*proxy.collider, *object.getCollisionShape(), object.getWorldTransform());
        return;
    }
    // Part placements are stored relative to the body, so the body's world transform goes on the
    // left of the product.
    const btTransform& placement = object.getWorldTransform();
    for (const RigidBody::Part& part : proxy.body->m_Parts)
        visit(*part.collider, *part.collider->m_Shape, placement * part.local);
}

// Maps a Bullet object and child index back to a collider. RebuildBody adds compound children in
// m_Parts order, and Unhome renumbers after a removal, so the child index is also the index into
// m_Parts. Returns null for a body without parts or an index out of range.
Collider* PhysicsWorld::ColliderOf(const btCollisionObject& object, int childIndex) {
    const auto& proxy = *static_cast<const PhysicsProxy*>(object.getUserPointer());
    if (proxy.collider) return proxy.collider;
    const auto& parts = proxy.body->m_Parts;
    if (parts.empty()) return nullptr;
    // A body whose shape is a single part reports no child index.
    if (!proxy.body->m_Compound) return parts[0].collider;
    // Covers -1 as well as an index past the end, so a result without a usable child index gives
    // null instead of reading outside the vector.
    if (childIndex < 0 || childIndex >= static_cast<int>(parts.size())) return nullptr;
    return parts[static_cast<std::size_t>(childIndex)].collider;
}

namespace {

// A mesh may arrive as the scaled wrapper or as the bare triangle shape. RayTestPart sends both
// down its own path.
bool IsMesh(const btCollisionShape& shape) {
    return shape.getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE ||
           shape.getShapeType() == TRIANGLE_MESH_SHAPE_PROXYTYPE;
}

// CreateOwnObject sets this flag from the collider's built trigger state. Testing it first skips a
// whole trigger object before its collider is looked at; QueryFilter::Accepts checks again per
// collider.
bool IsTriggerObject(const btCollisionObject& object) {
    return (object.getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE) != 0;
}

/// A broadphase walk along a ray (a sweep when given the moving shape's bounds) calling `visit` for
/// every Bullet object whose bounds it passes.
template <class Visit>
class RayWalk final : public btBroadphaseRayCallback {
public:
    // Fills the fields Bullet's ray walk reads from its callback: inverse direction, signs and
    // length. For a ray along (3, 0, 4) the unit direction is (0.6, 0, 0.8), the inverses are
    // about 1.67, BT_LARGE_FLOAT and 1.25, and m_lambda_max is 5.
    RayWalk(const btVector3& from, const btVector3& to, Visit& visit) : m_Visit(visit) {
        btVector3 direction = to - from;
        const btScalar length = direction.length();
        // A ray of zero length keeps its zero direction; dividing would turn it into NaN.
        if (length > 0) direction /= length;
        for (int i = 0; i < 3; ++i) {
            m_rayDirectionInverse[i] =
                direction[i] == btScalar(0) ? btScalar(BT_LARGE_FLOAT) : btScalar(1) / direction[i];
            m_signs[i] = m_rayDirectionInverse[i] < 0;
        }
        m_lambda_max = length;
    }
    // Returns true so the walk goes on to the next candidate. Passing the bounds is no hit yet:
    // the visitor still filters and tests the real shape.
    bool process(const btBroadphaseProxy* proxy) override {
        m_Visit(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    Visit& m_Visit;
};

// The counterpart of RayWalk for queries that stay in place: it visits the objects whose bounds
// touch a box.
template <class Visit>
class BoxWalk final : public btBroadphaseAabbCallback {
public:
    explicit BoxWalk(Visit& visit) : m_Visit(visit) {}
    bool process(const btBroadphaseProxy* proxy) override {
        m_Visit(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    Visit& m_Visit;
};

/// Where one query's hits go. `Report` returns the fraction beyond which later hits are of no use.
class HitSink {
public:
    virtual ~HitSink() = default;
    // Must be set before each shape test. Bullet's callbacks report points and normals but not our
    // collider, so Report takes it from here.
    Collider* current = nullptr;
    virtual btScalar Report(btScalar fraction, const btVector3& point, const btVector3& normal,
                            int triangle) = 0;
    // A fraction of the path, with 1 as its end. The shape tests start from it, so a nearer hit
    // already found lets Bullet discard farther ones early.
    btScalar limit = 1;
};

/// Keeps the nearest hit.
class NearestHit final : public HitSink {
public:
    bool found = false;
    Collider* collider = nullptr;
    btScalar fraction = 1;
    btVector3 point{0, 0, 0};
    btVector3 normal{0, 0, 0};
    int triangle = -1;
    // Shrinks the limit with each accepted hit. Hits at 0.6, 0.3 and 0.5 lower it to 0.6 and then
    // 0.3, and the last is refused. On an exact tie the later report wins, because only a greater
    // fraction is turned away.
    btScalar Report(btScalar f, const btVector3& p, const btVector3& n, int t) override {
        if (f > limit) return limit;
        found = true;
        collider = current;
        fraction = f;
        point = p;
        normal = n;
        triangle = t;
        limit = f;
        return f;
    }
};

/// Keeps one hit per collider (its nearest) in the caller's buffer; when the buffer is full a nearer
/// hit replaces the farthest kept.
class HitList final : public HitSink {
public:
    HitList(std::span<RaycastHit> hits, float length) : m_Hits(hits), m_Length(length) {}
    int count = 0;
    btScalar Report(btScalar f, const btVector3& p, const btVector3& n, int t) override {
        Add(static_cast<float>(f) * m_Length, FromBullet(p), FromBullet(n), t);
        // The limit stays at 1 here. Lowering it would make Bullet drop colliders behind the
        // nearest one, which this list has to collect too.
        return limit;
    }
    // Handles three cases: a collider already listed is updated only by a nearer hit, a new one
    // takes a free slot, and in a full buffer a new one must beat the farthest kept. With two
    // slots holding 5 and 9, a hit at 7 replaces the 9, and a following hit at 8 is refused. Slots
    // are in no order until Sort runs.
    void Add(float distance, Vec3 point, Vec3 normal, int triangle) {
        RaycastHit* slot = nullptr;
        for (int i = 0; i < count; ++i)
            if (m_Hits[static_cast<std::size_t>(i)].collider == current) {
                if (m_Hits[static_cast<std::size_t>(i)].distance <= distance) return;
                slot = &m_Hits[static_cast<std::size_t>(i)];
                break;
            }
        if (!slot) {
            if (count < static_cast<int>(m_Hits.size())) {
                slot = &m_Hits[static_cast<std::size_t>(count++)];
            } else {
                for (int i = 0; i < count; ++i)
                    if (!slot || m_Hits[static_cast<std::size_t>(i)].distance > slot->distance)
                        slot = &m_Hits[static_cast<std::size_t>(i)];
                // With an empty buffer the search leaves `slot` null, and the hit is dropped here
                // before anything is dereferenced.
                if (!slot || slot->distance <= distance) return;
            }
        }
        *slot = RaycastHit{current, point, normal, distance, triangle};
    }
    // Sorts just the filled part, as slots past `count` hold whatever the caller left in them.
    // Hits at equal distance come out in no fixed order.
    void Sort() {
        std::sort(m_Hits.begin(), m_Hits.begin() + count,
                  [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    }

private:
    std::span<RaycastHit> m_Hits;
    float m_Length;
};

/// Bullet's ray results, for the convex shapes, handed to a sink.
class RayToSink final : public btCollisionWorld::RayResultCallback {
public:
    explicit RayToSink(HitSink& sink) : m_Sink(sink) {}
    // To be set before the test runs, because the hit point is interpolated between these two
    // ends.
    btVector3 from, to;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool) override {
        // Convex shapes report world-space normals.
        m_closestHitFraction =
            m_Sink.Report(r.m_hitFraction, from.lerp(to, r.m_hitFraction), r.m_hitNormalLocal, -1);
        // Bullet goes on with the returned limit: a NearestHit tightens it, while a HitList leaves
        // it at 1.
        return m_closestHitFraction;
    }

private:
    HitSink& m_Sink;
};

/// A ray against a (scaled) triangle mesh, run in the mesh's unscaled space on its BVH, front faces only.
class MeshRay final : public btTriangleRaycastCallback {
public:
    // The base class tests triangles between the local ends, while the world ends are kept for the
    // reported point. A fraction means the same in both spaces, because moving, turning and
    // scaling a line keep the ratios along it.
    MeshRay(const btVector3& from, const btVector3& to, HitSink& sink, const btVector3& scale,
            const btMatrix3x3& basis, const btVector3& worldFrom, const btVector3& worldTo)
        : btTriangleRaycastCallback(from, to, kF_FilterBackfaces),
          m_Sink(sink),
          m_Scale(scale),
          m_Basis(basis),
          m_WorldFrom(worldFrom),
          m_WorldTo(worldTo) {
        // The base class starts at 1. Starting from the sink's limit skips triangles behind a hit
        // already found on another collider.
        m_hitFraction = sink.limit;
    }
    btScalar reportHit(const btVector3& normal, btScalar fraction, int, int triangle) override {
        // Normals transform by the inverse scale.
        btVector3 n = m_Basis * (normal / m_Scale);
        // Dividing by the scale changes the length. With scale (2, 1, 1), the normal (0.6, 0.8, 0)
        // becomes (0.3, 0.8, 0) and is brought back to unit length as about (0.35, 0.94, 0).
        n.normalize();
        // The returned limit becomes the base class's new hit fraction. With a HitList it stays 1,
        // so a ray may report several triangles of one mesh, and Add keeps the nearest.
        return m_Sink.Report(fraction, m_WorldFrom.lerp(m_WorldTo, fraction), n, triangle);
    }

private:
    HitSink& m_Sink;
    btVector3 m_Scale;
    btMatrix3x3 m_Basis;
    btVector3 m_WorldFrom, m_WorldTo;
};

// Tests the ray against one collider's shape and reports into the sink, whose `current` must
// already name that collider. Meshes go through MeshRay, which yields triangle indices and ignores
// back faces; other shapes use Bullet's single-object test.
void RayTestPart(const btTransform& from, const btTransform& to, const btCollisionObject& object,
                 const btCollisionShape& shape, const btTransform& placement, HitSink& sink) {
    if (IsMesh(shape)) {
        const btBvhTriangleMeshShape* mesh = nullptr;
        btVector3 scale(1, 1, 1);
        if (shape.getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE) {
            const auto& scaled = static_cast<const btScaledBvhTriangleMeshShape&>(shape);
            mesh = scaled.getChildShape();
            scale = scaled.getLocalScaling();
            // The ray is divided by this scale below, so a mesh flattened to almost nothing on an
            // axis is skipped and no ray hits it.
            if (std::abs(scale.x()) < 1e-6f || std::abs(scale.y()) < 1e-6f || std::abs(scale.z()) < 1e-6f)
                return;
        } else {
            mesh = static_cast<const btBvhTriangleMeshShape*>(&shape);
        }
        const btTransform toLocal = placement.inverse();
        // Undoes the placement first and the scale second. For a mesh at (10, 0, 0) with scale 2,
        // a ray from x = 0 to x = 20 runs locally from -5 to 5; fraction 0.5 is local 0 and world
        // 10.
        const btVector3 localFrom = (toLocal * from.getOrigin()) / scale;
        const btVector3 localTo = (toLocal * to.getOrigin()) / scale;
        MeshRay ray(localFrom, localTo, sink, scale, placement.getBasis(), from.getOrigin(), to.getOrigin());
        const_cast<btBvhTriangleMeshShape*>(mesh)->performRaycast(&ray, localFrom, localTo);
        return;
    }
    RayToSink callback(sink);
    callback.from = from.getOrigin();
    callback.to = to.getOrigin();
    callback.m_closestHitFraction = sink.limit;
    btCollisionWorld::rayTestSingle(from, to, const_cast<btCollisionObject*>(&object), &shape, placement,
                                    callback);
}

/// Bullet's sweep results handed to a sink.
class SweepToSink final : public btCollisionWorld::ConvexResultCallback {
public:
    explicit SweepToSink(HitSink& sink) : m_Sink(sink) {}
    // A target without triangle information, such as a convex shape, gets triangle index -1.
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool) override {
        // Bullet reports world-space points and normals for convex and concave targets alike.
        m_closestHitFraction = m_Sink.Report(r.m_hitFraction, r.m_hitPointLocal, r.m_hitNormalLocal,
                                             r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1);
        return m_closestHitFraction;
    }

private:
    HitSink& m_Sink;
};

// The sweep counterpart of RayTestPart. Both ends share one rotation in the sweeps made here, and
// the last argument, 0, allows no penetration depth.
void SweepPart(const btConvexShape& cast, const btTransform& from, const btTransform& to,
               const btCollisionObject& object, const btCollisionShape& shape, const btTransform& placement,
               HitSink& sink) {
    SweepToSink callback(sink);
    callback.m_closestHitFraction = sink.limit;
    btCollisionWorld::objectQuerySingle(&cast, from, to, const_cast<btCollisionObject*>(&object), &shape,
                                        placement, callback, 0);
}

btTransform At(const btVector3& origin) {
    btTransform t;
    // Bullet's default btTransform constructor leaves its members unset, so the rotation has to be
    // written explicitly.
    t.setIdentity();
    t.setOrigin(origin);
    return t;
}

}  // namespace

bool PhysicsWorld::Finite(const char* query, Vec3 a, Vec3 b) {
    // One sum is NaN or infinite as soon as any part is.
    if (std::isfinite(a.x + a.y + a.z + b.x + b.y + b.z)) return true;
    // The flag belongs to the world, not to the query's name: after one warning, later non-finite
    // queries of whatever kind return empty-handed without a message.
    if (!m_WarnedNonFinite) {
        m_WarnedNonFinite = true;
        Log::Warning(std::string("Physics.") + query +
                     ": a position, direction or size is not finite; nothing is found");
    }
    return false;
}

// Turns a possibly infinite distance into a finite path length, which ToBullet positions and
// fraction-to-distance conversion need. It measures to the farthest corner of the bounds of
// everything in the broadphase and adds 1 as margin. From the origin with bounds (0, 0, 0) to (3,
// 4, 0), an infinite distance becomes 5 + 1 = 6, while a distance of 2 stays 2. Call
// SyncTransforms first, or the bounds may be old.
float PhysicsWorld::Reach(Vec3 origin, float maxDistance) const {
    // Written as a negation so that NaN ends up here too, along with zero and negative distances.
    if (!(maxDistance > 0)) return 0;
    const auto& broadphase = static_cast<const btDbvtBroadphase&>(*m_Broadphase);
    bool any = false;
    btVector3 lo(0, 0, 0), hi(0, 0, 0);
    // The broadphase keeps separate trees for moving and resting objects, and the root volume of
    // each encloses its whole tree. An empty tree has no root.
    for (const btDbvt& set : broadphase.m_sets) {
        if (!set.m_root) continue;
        if (!any) {
            lo = set.m_root->volume.Mins();
            hi = set.m_root->volume.Maxs();
            any = true;
        } else {
            lo.setMin(set.m_root->volume.Mins());
            hi.setMax(set.m_root->volume.Maxs());
        }
    }
    if (!any) return 0;
    // Takes the larger distance per axis to either side of the box, which together reach its
    // farthest corner.
    const Vec3 far = glm::max(glm::abs(origin - FromBullet(lo)), glm::abs(origin - FromBullet(hi)));
    return std::min(maxDistance, Magnitude(far) + 1.0f);
}

bool PhysicsWorld::Raycast(Vec3 origin, Vec3 direction, RaycastHit& hit, float maxDistance,
                           std::uint32_t layerMask, TriggerInteraction triggers) {
    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.hitTriggers = HitsTriggers(triggers);
    return RaycastWith(origin, direction, maxDistance, filter, hit);
}

// Shared by the nearest-hit and the list queries; the sink type decides what is kept. `dir` must
// be of unit length and `length` finite, since `to` is computed from them and fractions are later
// multiplied by `length`.
template <class Sink>
void PhysicsWorld::CastRay(Vec3 origin, Vec3 dir, float length, const QueryFilter& filter, Sink& sink) {
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * length);
    const btTransform fromT = At(from), toT = At(to);
    auto visit = [&](const btCollisionObject& object) {
        if (!filter.hitTriggers && IsTriggerObject(object)) return;
        ForEachCollider(object, [&](Collider& c, const btCollisionShape& shape, const btTransform& placement) {
            if (!filter.Accepts(c)) return;
            sink.current = &c;
            RayTestPart(fromT, toT, object, shape, placement, sink);
        });
    };
    RayWalk walk(from, to, visit);
    m_Broadphase->rayTest(from, to, walk);
}

// The form that takes a complete filter. The order matters: non-finite input is refused before it
// reaches Bullet, and transforms are synced before Reach reads the bounds. `hit` is written only
// on success.
bool PhysicsWorld::RaycastWith(Vec3 origin, Vec3 direction, float maxDistance, const QueryFilter& filter,
                               RaycastHit& hit) {
    if (!Finite("Raycast", origin, direction)) return false;
    SyncTransforms();
    const Vec3 dir = Normalized(direction);
    const float length = dir == Vec3(0.0f) ? 0.0f : Reach(origin, maxDistance);
    if (length <= 0) return false;
    NearestHit sink;
    CastRay(origin, dir, length, filter, sink);
    if (!sink.found) return false;
    // The direction was normalized, so fraction times length is a world distance: 0.25 of a path
    // of 20 gives 5, however long the caller's direction was.
    hit = RaycastHit{sink.collider, FromBullet(sink.point), FromBullet(sink.normal),
                     static_cast<float>(sink.fraction) * length, sink.triangle};
    return true;
}

int PhysicsWorld::RaycastAll(Vec3 origin, Vec3 direction, std::span<RaycastHit> hits, float maxDistance,
                             std::uint32_t layerMask, TriggerInteraction triggers) {
    if (!Finite("RaycastAll", origin, direction)) return 0;
    SyncTransforms();
    const Vec3 dir = Normalized(direction);
    const float length = dir == Vec3(0.0f) ? 0.0f : Reach(origin, maxDistance);
    if (length <= 0 || hits.empty()) return 0;
    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.hitTriggers = HitsTriggers(triggers);
    HitList sink(hits, length);
    CastRay(origin, dir, length, filter, sink);
    sink.Sort();
    return sink.count;
}

int PhysicsWorld::SphereCastAll(Vec3 origin, float radius, Vec3 direction, std::span<RaycastHit> hits,
                                float maxDistance, std::uint32_t layerMask, TriggerInteraction triggers) {
    // Folding the radius into the direction lets one check cover it. maxDistance is left out
    // because it may be infinite.
    if (!Finite("SphereCastAll", origin, direction + Vec3(radius))) return 0;
    SyncTransforms();
    // A radius of zero is refused here, whereas OverlapSphere accepts it.
    if (hits.empty() || !(radius > 0)) return 0;
    const Vec3 dir = Normalized(direction);
    // Without a direction (or a distance) the sweep reports only what the sphere overlaps where it is.
    const float length =
        dir == Vec3(0.0f) || !(maxDistance > 0) ? 0.0f : std::max(Reach(origin, maxDistance), 0.0f);
    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.hitTriggers = HitsTriggers(triggers);
    const btVector3 from = ToBullet(origin), to = ToBullet(origin + dir * length);
    const btTransform fromT = At(from), toT = At(to);
    const btSphereShape sphere(radius);
    const Vec3 startNormal = dir == Vec3(0.0f) ? Vec3(0.0f) : -dir;
    HitList sink(hits, length);
    auto visit = [&](const btCollisionObject& object) {
        if (!filter.hitTriggers && IsTriggerObject(object)) return;
        ForEachCollider(object,
                        [&](Collider& c, const btCollisionShape& shape, const btTransform& placement) {
                            if (!filter.Accepts(c)) return;
                            sink.current = &c;
                            Vec3 nearest;
                            // The start overlap is tested exactly before sweeping. An overlapped
                            // collider is recorded at distance 0 and not swept, so the nearest
                            // point on it is reported instead of a sweep result.
                            if (SphereOverlapsShape(origin, radius, shape, placement, &nearest)) {
                                sink.Add(0.0f, nearest, startNormal, -1);
                                return;
                            }
                            if (length > 0) SweepPart(sphere, fromT, toT, object, shape, placement, sink);
                        });
    };
    // Widens the broadphase ray to the sphere's bounds, so objects the centre line misses but the
    // sphere touches still become candidates.
    const btVector3 reach(radius, radius, radius);
    if (length > 0) {
        RayWalk walk(from, to, visit);
        m_Broadphase->rayTest(from, to, walk, -reach, reach);
    } else {
        // Without travel there is no ray to walk, so a box around the sphere picks the candidates.
        BoxWalk walk(visit);
        m_Broadphase->aabbTest(from - reach, from + reach, walk);
    }
    sink.Sort();
    return sink.count;
}

int PhysicsWorld::OverlapSphere(Vec3 center, float radius, std::span<Collider*> results,
                                std::uint32_t layerMask, TriggerInteraction triggers) {
    if (!Finite("OverlapSphere", center, Vec3(radius))) return 0;
    SyncTransforms();
    // Radius 0 passes and tests a single point.
    if (results.empty() || !(radius >= 0)) return 0;
    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.hitTriggers = HitsTriggers(triggers);
    int count = 0;
    const int capacity = static_cast<int>(results.size());
    auto visit = [&](const btCollisionObject& object) {
        // Once the buffer is full, the remaining candidates are passed over without a shape test.
        if (count == capacity || (!filter.hitTriggers && IsTriggerObject(object))) return;
        ForEachCollider(object,
                        [&](Collider& c, const btCollisionShape& shape, const btTransform& placement) {
                            // Capacity is checked again per collider, because one body can bring
                            // several parts: with one free slot and two matching parts, the second
                            // must not be written. The filter runs before the costlier exact test.
                            if (count < capacity && filter.Accepts(c) &&
                                SphereOverlapsShape(center, radius, shape, placement))
                                results[static_cast<std::size_t>(count++)] = &c;
                        });
    };
    BoxWalk walk(visit);
    m_Broadphase->aabbTest(ToBullet(center - Vec3(radius)), ToBullet(center + Vec3(radius)), walk);
    return count;
}

int PhysicsWorld::OverlapBox(Vec3 center, Vec3 halfExtents, Quat orientation, std::span<Collider*> results,
                             std::uint32_t layerMask, TriggerInteraction triggers) {
    // The four quaternion parts are summed into the extents, so a single check covers centre, size
    // and orientation.
    if (!Finite("OverlapBox", center,
                halfExtents + Vec3(orientation.x + orientation.y + orientation.z + orientation.w)))
        return 0;
    SyncTransforms();
    if (results.empty()) return 0;
    // A negative half size counts by its magnitude, so a mirrored box covers the same space.
    const Vec3 half = glm::abs(halfExtents);
    const Quat rotation = Normalize(orientation);
    QueryFilter filter;
    filter.layerMask = layerMask;
    filter.hitTriggers = HitsTriggers(triggers);
    int count = 0;
    const int capacity = static_cast<int>(results.size());
    auto visit = [&](const btCollisionObject& object) {
        if (count == capacity || (!filter.hitTriggers && IsTriggerObject(object))) return;
        ForEachCollider(object,
                        [&](Collider& c, const btCollisionShape& shape, const btTransform& placement) {
                            if (count < capacity && filter.Accepts(c) &&
                                BoxOverlapsShape(center, half, rotation, shape, placement))
                                results[static_cast<std::size_t>(count++)] = &c;
                        });
    };
    // Builds the half size of the upright box enclosing the turned one by adding up each turned
    // axis times its half extent, with signs removed. Half extents (2, 1, 1) turned 90 degrees
    // about the up axis give (1, 1, 2).
    Vec3 reach(0.0f);
    reach += glm::abs(Rotate(rotation, Vec3Right())) * half.x;
    reach += glm::abs(Rotate(rotation, Vec3Up())) * half.y;
    reach += glm::abs(Rotate(rotation, Vec3Forward())) * half.z;
    BoxWalk walk(visit);
    m_Broadphase->aabbTest(ToBullet(center - reach), ToBullet(center + reach), walk);
    return count;
}

// Moves a caller's convex shape along `motion` without turning it and keeps the nearest hit. The
// length comes from `motion` itself, so no Reach is needed. Zero motion returns false without
// testing for overlaps at the start.
bool PhysicsWorld::SweepShape(const btConvexShape& shape, const btTransform& from, Vec3 motion,
                              const QueryFilter& filter, RaycastHit& hit) {
    if (!Finite("SweepShape", FromBullet(from.getOrigin()), motion)) return false;
    SyncTransforms();
    const float length = Magnitude(motion);
    if (!(length > 0)) return false;
    btTransform to = from;
    to.setOrigin(from.getOrigin() + ToBullet(motion));
    btVector3 lo, hi;
    // Measured with the rotation but at the origin, because the walk adds these bounds to points
    // of the ray; including the position would count it twice.
    shape.getAabb(btTransform(from.getBasis(), btVector3(0, 0, 0)), lo, hi);
    NearestHit sink;
    auto visit = [&](const btCollisionObject& object) {
        if (!filter.hitTriggers && IsTriggerObject(object)) return;
        ForEachCollider(object,
                        [&](Collider& c, const btCollisionShape& target, const btTransform& placement) {
                            if (!filter.Accepts(c)) return;
                            sink.current = &c;
                            SweepPart(shape, from, to, object, target, placement, sink);
                        });
    };
    RayWalk walk(from.getOrigin(), to.getOrigin(), visit);
    m_Broadphase->rayTest(from.getOrigin(), to.getOrigin(), walk, lo, hi);
    if (!sink.found) return false;
    hit = RaycastHit{sink.collider, FromBullet(sink.point), Normalized(FromBullet(sink.normal)),
                     static_cast<float>(sink.fraction) * length, sink.triangle};
    return true;
}

}  // namespace hw
