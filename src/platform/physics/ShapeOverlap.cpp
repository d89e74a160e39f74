/*
 * Answers whether a query sphere or box touches one placed Bullet shape. Each entry point moves
 * the query into the shape's frame, switches on Bullet's shape type and hands the pair to a
 * primitive test: closest points for round shapes, separating axes for boxes, a per-triangle
 * callback for meshes. Shape types without a case report no overlap. `where` must hold only
 * rotation and translation, because the inverse mapping relies on an orthonormal basis.
 */
#include "platform/physics/ShapeOverlap.h"

#include <BulletCollision/CollisionShapes/btScaledBvhTriangleMeshShape.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>

#include "platform/physics/BulletMath.h"

namespace hw {
namespace {

/// Visits the triangles of a (scaled) mesh shape that overlap a local box until `test` says stop.
template <class Test>
class TriangleVisitor final : public btTriangleCallback {
public:
    explicit TriangleVisitor(Test& test) : m_Test(test) {}
    void processTriangle(btVector3* triangle, int, int) override {
        // Bullet's callback has no way to end the traversal, so after a hit the remaining
        // triangles are skipped here and `found` stays true.
        if (!found) found = m_Test(FromBullet(triangle[0]), FromBullet(triangle[1]), FromBullet(triangle[2]));
    }
    bool found = false;

private:
    Test& m_Test;
};

// The bounds are in the shape's local space. A `test` that returns false throughout is shown every
// candidate, which is how the closest-point search visits them all.
template <class Test>
bool AnyTriangle(const btCollisionShape& shape, Vec3 localMin, Vec3 localMax, Test test) {
    TriangleVisitor<Test> visitor(test);
    const btVector3 lo = ToBullet(localMin), hi = ToBullet(localMax);
    if (shape.getShapeType() == SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE)
        static_cast<const btScaledBvhTriangleMeshShape&>(shape).processAllTriangles(&visitor, lo, hi);
    else
        static_cast<const btConcaveShape&>(shape).processAllTriangles(&visitor, lo, hi);
    return visitor.found;
}

// Nearest point of the solid box to `p`; a point inside comes back unchanged. With half extents
// (1, 1, 1), (3, 0.5, -2) gives (1, 0.5, -1).
Vec3 ClampToBox(Vec3 p, Vec3 half) {
    return glm::clamp(p, -half, half);
}

}  // namespace

Vec3 ClosestPointOnSegment(Vec3 p, Vec3 a, Vec3 b) {
    const Vec3 ab = b - a;
    const float lengthSquared = Dot(ab, ab);
    // A zero-length segment, such as the core of a capsule with no cylinder part, would otherwise
    // divide zero by zero.
    if (lengthSquared <= 0.0f) return a;
    // The clamp keeps the result between the ends: for a = (0, 0, 0), b = (4, 0, 0) and p = (6, 3,
    // 0) the fraction is 24 / 16 = 1.5, so b is returned.
    return a + ab * Clamp01(Dot(p - a, ab) / lengthSquared);
}

Vec3 ClosestPointOnTriangle(Vec3 p, Vec3 a, Vec3 b, Vec3 c) {
    // Voronoi regions of the vertices, then the edges, then the face (Ericson, Real-Time Collision
    // Detection, 5.1.5).
    const Vec3 ab = b - a, ac = c - a, ap = p - a;
    // The d values project `p`, seen from each vertex in turn, onto edges ab and ac. The region
    // tests below share them, and the face case relies on all the earlier ones having returned.
    const float d1 = Dot(ab, ap), d2 = Dot(ac, ap);
    if (d1 <= 0.0f && d2 <= 0.0f) return a;
    const Vec3 bp = p - b;
    const float d3 = Dot(ab, bp), d4 = Dot(ac, bp);
    if (d3 >= 0.0f && d4 <= d3) return b;
    // vc is c's unnormalised barycentric weight; zero or less puts `p` on or beyond edge ab. For a
    // = (0, 0, 0), b = (2, 0, 0), c = (0, 2, 0) and p = (1, -1, 0), d1 = 2, d3 = -2 and vc = -8,
    // giving the edge point (1, 0, 0).
    const float vc = d1 * d4 - d3 * d2;
    if (vc <= 0.0f && d1 >= 0.0f && d3 <= 0.0f) return a + ab * (d1 / (d1 - d3));
    const Vec3 cp = p - c;
    const float d5 = Dot(ab, cp), d6 = Dot(ac, cp);
    if (d6 >= 0.0f && d5 <= d6) return c;
    const float vb = d5 * d2 - d1 * d6;
    if (vb <= 0.0f && d2 >= 0.0f && d6 <= 0.0f) return a + ac * (d2 / (d2 - d6));
    const float va = d3 * d6 - d5 * d4;
    if (va <= 0.0f && (d4 - d3) >= 0.0f && (d5 - d6) >= 0.0f)
        return b + (c - b) * ((d4 - d3) / ((d4 - d3) + (d5 - d6)));
    const float sum = va + vb + vc;
    if (sum == 0.0f) return a;  // a degenerate triangle: every region test above failed on zero lengths
    // Dividing by the sum turns the weights into fractions, with a taking the remainder. In the
    // same triangle p = (0.5, 0.5, 3) has va = 8, vb = 4 and vc = 4, so v = w = 0.25 and the
    // result is (0.5, 0.5, 0).
    const float v = vb / sum, w = vc / sum;
    return a + ab * v + ac * w;
}

bool BoxesOverlap(Vec3 centerA, Vec3 halfA, Quat rotationA, Vec3 centerB, Vec3 halfB, Quat rotationB) {
    // Separating axes: the three face normals of each box and their nine cross products (Ericson 4.4.1),
    // in A's frame.
    const Quat toA = Inverse(rotationA);
    const Quat relative = toA * rotationB;
    const Vec3 axesB[3] = {Rotate(relative, Vec3Right()), Rotate(relative, Vec3Up()),
                           Rotate(relative, Vec3Forward())};
    float r[3][3], absR[3][3];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            // Row i, column j is the dot product of A's axis i and B's axis j, so one table serves
            // projections in both directions.
            r[i][j] = axesB[j][i];
            absR[i][j] = std::abs(r[i][j]) + 1e-6f;  // parallel edges give near-zero cross products
        }
    // In A's frame its face normals are the unit axes, so t[i] is already the centre distance
    // along axis i.
    const Vec3 t = Rotate(toA, centerB - centerA);
    for (int i = 0; i < 3; ++i) {
        const float rb = halfB.x * absR[i][0] + halfB.y * absR[i][1] + halfB.z * absR[i][2];
        if (std::abs(t[i]) > halfA[i] + rb) return false;
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = halfA.x * absR[0][j] + halfA.y * absR[1][j] + halfA.z * absR[2][j];
        const float tj = t.x * r[0][j] + t.y * r[1][j] + t.z * r[2][j];
        if (std::abs(tj) > ra + halfB[j]) return false;
    }
    // The axis is A's axis i crossed with B's axis j. It is not normalised, which is harmless
    // because the distance and both radii scale with its length.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3, j2 = (j + 2) % 3;
            const float ra = halfA[i1] * absR[i2][j] + halfA[i2] * absR[i1][j];
            const float rb = halfB[j1] * absR[i][j2] + halfB[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) return false;
        }
    }
    return true;
}

// Returns false at the first separating axis. A zero-length edge or normal projects everything to
// zero and so separates nothing, leaving a degenerate triangle to the other axes.
bool TriangleOverlapsBox(Vec3 half, Vec3 a, Vec3 b, Vec3 c) {
    // Akenine-Möller's test: the box's three axes, the triangle's normal and the nine edge cross products.
    const Vec3 edges[3] = {b - a, c - b, a - c};
    for (const Vec3& e : edges)
        for (int i = 0; i < 3; ++i) {
            Vec3 axis(0.0f);
            // axis = unit(i) x e
            const int i1 = (i + 1) % 3, i2 = (i + 2) % 3;
            axis[i1] = -e[i2];
            axis[i2] = e[i1];
            const float pa = Dot(a, axis), pb = Dot(b, axis), pc = Dot(c, axis);
            const float radius =
                half.x * std::abs(axis.x) + half.y * std::abs(axis.y) + half.z * std::abs(axis.z);
            if (std::min({pa, pb, pc}) > radius || std::max({pa, pb, pc}) < -radius) return false;
        }
    // Along the box's own axes this compares the triangle's bounds with the box.
    for (int i = 0; i < 3; ++i)
        if (std::min({a[i], b[i], c[i]}) > half[i] || std::max({a[i], b[i], c[i]}) < -half[i]) return false;
    // The normal keeps its raw length, since the plane distance and the box's radius both scale
    // with it.
    const Vec3 normal = Cross(edges[0], edges[1]);
    const float distance = Dot(normal, a);
    const float radius =
        half.x * std::abs(normal.x) + half.y * std::abs(normal.y) + half.z * std::abs(normal.z);
    return std::abs(distance) <= radius;
}

float SegmentBoxDistanceSquared(Vec3 a, Vec3 b, Vec3 half) {
    // The squared distance to a convex set is convex along the segment: a golden-section search finds
    // its minimum to well below a micrometre on any segment the game builds.
    auto at = [&](float t) {
        const Vec3 p = a + (b - a) * t;
        const Vec3 d = p - ClampToBox(p, half);
        return Dot(d, d);
    };
    // Each round keeps about 0.618 of the interval, so 40 rounds shrink it to a few billionths of
    // the segment, as far as float precision allows.
    constexpr float kGolden = 0.6180339887f;
    float lo = 0.0f, hi = 1.0f;
    float x1 = hi - kGolden * (hi - lo), x2 = lo + kGolden * (hi - lo);
    float f1 = at(x1), f2 = at(x2);
    for (int i = 0; i < 40; ++i) {
        // Convexity puts a minimum in [lo, x2] when f1 <= f2, and in [x1, hi] otherwise. The
        // surviving inner sample lands where the next round needs one, so each round evaluates
        // only one new point.
        if (f1 <= f2) {
            hi = x2;
            x2 = x1;
            f2 = f1;
            x1 = hi - kGolden * (hi - lo);
            f1 = at(x1);
        } else {
            lo = x1;
            x1 = x2;
            f1 = f2;
            x2 = lo + kGolden * (hi - lo);
            f2 = at(x2);
        }
    }
    // The search samples interior points only; adding the ends makes a minimum at either end
    // exact.
    return std::min({f1, f2, at(0.0f), at(1.0f)});
}

// For solid shapes `nearest` is the centre itself when it lies inside, giving distance zero.
// `closest` is left untouched when there is no overlap.
bool SphereOverlapsShape(Vec3 center, float radius, const btCollisionShape& shape, const btTransform& where,
                         Vec3* closest) {
    const Vec3 local = FromBullet(where.invXform(ToBullet(center)));
    Vec3 nearest;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const Vec3 half = FromBullet(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
            nearest = ClampToBox(local, half);
            break;
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape&>(shape).getRadius();
            const float length = Magnitude(local);
            // The length test also keeps a centre at the sphere's origin away from the division.
            nearest = length <= r ? local : local * (r / length);
            break;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            Vec3 axis(0.0f);
            // The half height covers the cylinder part only; the caps reach a further radius
            // beyond this core segment.
            axis[capsule.getUpAxis()] = capsule.getHalfHeight();
            const Vec3 core = ClosestPointOnSegment(local, -axis, axis);
            const Vec3 out = local - core;
            const float length = Magnitude(out);
            nearest = length <= capsule.getRadius() ? local : core + out * (capsule.getRadius() / length);
            break;
        }
        case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE:
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            // Starting at the squared radius rejects triangles out of reach, and each accepted one
            // tightens the limit. A mesh counts as a surface: a sphere inside a closed mesh that
            // reaches no triangle does not overlap.
            float best = radius * radius;
            bool any = false;
            AnyTriangle(shape, local - Vec3(radius), local + Vec3(radius), [&](Vec3 a, Vec3 b, Vec3 c) {
                const Vec3 p = ClosestPointOnTriangle(local, a, b, c);
                const float d = SqrMagnitude(local - p);
                if (d <= best) {
                    best = d;
                    nearest = p;
                    any = true;
                }
                return closest == nullptr && any;  // without a closest point the first hit settles it
            });
            if (!any) return false;
            if (closest) *closest = FromBullet(where(ToBullet(nearest)));
            return true;
        }
        default:
            return false;
    }
    if (SqrMagnitude(local - nearest) > radius * radius) return false;
    if (closest) *closest = FromBullet(where(ToBullet(nearest)));
    return true;
}

bool BoxOverlapsShape(Vec3 center, Vec3 halfExtents, Quat rotation, const btCollisionShape& shape,
                      const btTransform& where) {
    const Quat shapeRotation = FromBullet(where.getRotation());
    const Vec3 shapeCenter = FromBullet(where.getOrigin());
    // The query box in the shape's frame.
    const Quat toShape = Inverse(shapeRotation);
    const Vec3 localCenter = Rotate(toShape, center - shapeCenter);
    const Quat localRotation = toShape * rotation;
    switch (shape.getShapeType()) {
        case BOX_SHAPE_PROXYTYPE: {
            const Vec3 half = FromBullet(static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin());
            return BoxesOverlap(localCenter, halfExtents, localRotation, Vec3(0.0f), half, QuatIdentity());
        }
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape&>(shape).getRadius();
            // The sphere's centre is the shape frame's origin, so its offset from the query box is
            // -localCenter, turned into the box's axes.
            const Vec3 inBox = Rotate(Inverse(localRotation), -localCenter);
            return SqrMagnitude(inBox - ClampToBox(inBox, halfExtents)) <= r * r;
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& capsule = static_cast<const btCapsuleShape&>(shape);
            Vec3 axis(0.0f);
            axis[capsule.getUpAxis()] = capsule.getHalfHeight();
            const Quat toBox = Inverse(localRotation);
            // In the query box's frame, the capsule overlaps when its core segment comes within
            // its radius of the box.
            const Vec3 a = Rotate(toBox, -axis - localCenter), b = Rotate(toBox, axis - localCenter);
            const float r = capsule.getRadius();
            return SegmentBoxDistanceSquared(a, b, halfExtents) <= r * r;
        }
        case SCALED_TRIANGLE_MESH_SHAPE_PROXYTYPE:
        case TRIANGLE_MESH_SHAPE_PROXYTYPE: {
            // The query box's bounds in the mesh's space pick the candidate triangles.
            const Vec3 axes[3] = {Rotate(localRotation, Vec3Right()), Rotate(localRotation, Vec3Up()),
                                  Rotate(localRotation, Vec3Forward())};
            // Half size of the axis-aligned bounds around the turned box: half extents (1, 1, 1)
            // turned 45 degrees about the up axis reach about 1.414, 1 and 1.414.
            Vec3 reach(0.0f);
            for (int i = 0; i < 3; ++i) reach += glm::abs(axes[i]) * halfExtents[i];
            const Quat toBox = Inverse(localRotation);
            return AnyTriangle(shape, localCenter - reach, localCenter + reach, [&](Vec3 a, Vec3 b, Vec3 c) {
                // Bounds alone admit triangles near the box's corners, so each candidate is moved
                // into the box's frame for the exact test.
                return TriangleOverlapsBox(halfExtents, Rotate(toBox, a - localCenter),
                                           Rotate(toBox, b - localCenter), Rotate(toBox, c - localCenter));
            });
        }
        default:
            return false;
    }
}

}  // namespace hw
