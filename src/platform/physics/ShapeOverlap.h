#pragma once
#include "platform/math/Math.h"

class btCollisionShape;
class btTransform;

// Exact overlap tests of a query primitive against one Bullet shape (box, sphere, capsule or scaled
// triangle mesh) placed in the world at `where`. Touching counts as overlapping. They allocate nothing:
// overlap queries and the start of sphere sweeps run them per candidate.

namespace hw {

/// When `closest` is given and the sphere overlaps, it receives the point of the shape nearest to the
/// sphere's centre (the centre itself when it lies inside a solid shape).
bool SphereOverlapsShape(Vec3 center, float radius, const btCollisionShape& shape, const btTransform& where,
                         Vec3* closest = nullptr);
bool BoxOverlapsShape(Vec3 center, Vec3 halfExtents, Quat rotation, const btCollisionShape& shape,
                      const btTransform& where);

// The primitive tests, exposed for the tests.
Vec3 ClosestPointOnSegment(Vec3 p, Vec3 a, Vec3 b);
Vec3 ClosestPointOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c);
/// Box A (centre, half extents, rotation) against box B.
bool BoxesOverlap(Vec3 centerA, Vec3 halfA, Quat rotationA, Vec3 centerB, Vec3 halfB, Quat rotationB);
/// An axis-aligned box at the origin with half extents `half` against a triangle.
bool TriangleOverlapsBox(Vec3 half, Vec3 a, Vec3 b, Vec3 c);
/// Squared distance from segment ab to the axis-aligned box at the origin with half extents `half`.
float SegmentBoxDistanceSquared(Vec3 a, Vec3 b, Vec3 half);

}  // namespace hw
