/*
 * Tests the geometric overlap functions on their own, without a scene or a physics step. The first
 * tests cover the building blocks, namely closest points, box against box, triangle against box
 * and segment against box; the last runs sphere and box queries against Bullet shapes placed by a
 * transform. Cases sit slightly to either side of a boundary that can be worked out by hand, so a
 * wrong extent or a missed axis flips a result.
 */
#include <gtest/gtest.h>

#include <btBulletCollisionCommon.h>

#include "platform/physics/BulletMath.h"
#include "platform/physics/ShapeOverlap.h"

namespace hw {
namespace {

// Compares each component by itself, so a failure shows which one is off. A NaN fails too, which
// matters for the degenerate triangle.
void ExpectNear(Vec3 actual, Vec3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-5f) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-5f) << what;
}

// The triangle lies in the plane y = 0 with its right angle at a. The points cover the face, the
// three corners and the three edges; for edge bc, (2, 0, 2) drops onto the line x + z = 2 at (1,
// 0, 1).
TEST(ShapeOverlap, ClosestPointOnATriangleInEachRegion) {
    const Vec3 a(0, 0, 0), b(2, 0, 0), c(0, 0, 2);
    struct Case {
        const char* name;
        Vec3 point;
        Vec3 expected;
    };
    const Case cases[] = {
        {"above the face", {0.5f, 3, 0.5f}, {0.5f, 0, 0.5f}},
        {"beyond corner a", {-1, 1, -1}, a},
        {"beyond corner b", {3, 0, -1}, b},
        {"beyond corner c", {-1, 0, 3}, c},
        {"beyond edge ab", {1, 1, -2}, {1, 0, 0}},
        {"beyond edge ac", {-2, 0, 1}, {0, 0, 1}},
        {"beyond edge bc", {2, 0, 2}, {1, 0, 1}},
    };
    for (const Case& k : cases) ExpectNear(ClosestPointOnTriangle(k.point, a, b, c), k.expected, k.name);
    // With all three corners equal, every edge has zero length, so dividing by an edge length
    // would give NaN here.
    ExpectNear(ClosestPointOnTriangle(Vec3(5, 5, 5), a, a, a), a, "a degenerate triangle is its point");
    // The point projects to x = 5 on the segment's line and has to be clamped to the end at 2.
    ExpectNear(ClosestPointOnSegment(Vec3(5, 1, 0), Vec3(0), Vec3(2, 0, 0)), Vec3(2, 0, 0),
               "past a segment's end");
}

// Turned by 45 degrees, a unit cube reaches 0.707 along x, so contact ends at 0.5 + 0.707 = 1.207,
// between the cases 1.2 and 1.22. In the diagonal case the extents overlap on x and y; only the
// turned cube's face normal separates them, 1.414 apart against a reach of 0.707 + 0.5. Exact
// contact counts as overlap.
TEST(ShapeOverlap, OrientedBoxesOverlapOnlyWhenNoAxisSeparatesThem) {
    struct Case {
        const char* name;
        Vec3 center;
        Quat rotation;
        bool overlaps;
    };
    // Unit cubes (half size 0.5) against one at the origin.
    const Case cases[] = {
        {"side by side with a gap", {1.05f, 0, 0}, QuatIdentity(), false},
        {"faces touching", {1.0f, 0, 0}, QuatIdentity(), true},
        {"turned 45 degrees, its edge reaching in", {1.2f, 0, 0}, Euler(0, 45, 0), true},
        {"turned 45 degrees, just clear", {1.22f, 0, 0}, Euler(0, 45, 0), false},
        {"edge to edge across a diagonal gap", {1.0f, 1.0f, 0}, Euler(0, 0, 45), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(BoxesOverlap(Vec3(0), Vec3(0.5f), QuatIdentity(), c.center, Vec3(0.5f), c.rotation),
                  c.overlaps)
            << c.name;
}

// The box is centred at the origin and aligned to the axes, so the triangle has to be given in the
// box's own frame.
TEST(ShapeOverlap, TrianglesAgainstABox) {
    const Vec3 half(0.5f);
    EXPECT_TRUE(TriangleOverlapsBox(half, {-2, 0, -2}, {2, 0, -2}, {0, 0, 3}))
        << "a floor through the middle";
    EXPECT_FALSE(TriangleOverlapsBox(half, {-2, 0.6f, -2}, {2, 0.6f, -2}, {0, 0.6f, 3})) << "a floor above";
    EXPECT_FALSE(TriangleOverlapsBox(half, {0.9f, 0, -2}, {2, 0, 0}, {0.9f, 0, 2})) << "off to the side";
    // In the box's mid plane, with bounds around the box, but cut off by an edge running past the
    // box's corner: only an edge-cross axis tells.
    EXPECT_FALSE(TriangleOverlapsBox(half, {-1, 2.2f, 0}, {2.2f, -1, 0}, {2.2f, 2.2f, 0}));
    // The box's corner lies at x + y = 1. The long edge runs along x + y = 1.2 in the case above
    // and misses it, but along 0.9 here and cuts the corner off.
    EXPECT_TRUE(TriangleOverlapsBox(half, {-1, 1.9f, 0}, {1.9f, -1, 0}, {2.2f, 2.2f, 0}));
}

// Vec3(1) is the half size, so the box spans -1 to 1, and results are squared. From the end (2, 2,
// 0) the nearest corner is 1 away in both x and y, giving 1 + 1 = 2.
TEST(ShapeOverlap, SegmentToBoxDistance) {
    EXPECT_NEAR(SegmentBoxDistanceSquared({-3, 2, 0}, {3, 2, 0}, Vec3(1)), 1.0f, 1e-6f)
        << "passing over the top";
    EXPECT_NEAR(SegmentBoxDistanceSquared({2, 2, 0}, {4, 4, 0}, Vec3(1)), 2.0f, 1e-6f) << "nearest at an end";
    EXPECT_NEAR(SegmentBoxDistanceSquared({-3, 0, 0}, {3, 0, 0}, Vec3(1)), 0.0f, 1e-6f) << "through it";
}

TEST(ShapeOverlap, SphereAgainstBulletShapes) {
    const btBoxShape box(btVector3(1, 0.5f, 2));
    const btSphereShape ball(1);
    const btCapsuleShapeZ rod(0.5f, 2);
    const btTransform turned = ToBullet(Vec3(10, 0, 0), Euler(0, 90, 0));
    Vec3 closest;
    // Turned a quarter about up, the box's long axis runs along x.
    EXPECT_TRUE(SphereOverlapsShape(Vec3(12.2f, 0, 0), 0.3f, box, turned, &closest));
    ExpectNear(closest, Vec3(12, 0, 0), "nearest point on the box's end");
    // Across the turned box the half size is 1, which leaves a gap of 0.5 at z = 1.5. Ignoring the
    // rotation would put that point inside.
    EXPECT_FALSE(SphereOverlapsShape(Vec3(10, 0, 1.5f), 0.3f, box, turned));
    EXPECT_TRUE(SphereOverlapsShape(Vec3(10, 0, 0), 0.1f, box, turned, &closest));
    ExpectNear(closest, Vec3(10, 0, 0), "a centre inside is its own nearest point");
    // Radii 1 and 0.5 add up to exactly the distance, and touching counts as overlap here too.
    EXPECT_TRUE(SphereOverlapsShape(Vec3(0, 1.5f, 0), 0.5f, ball, ToBullet(Vec3(0), QuatIdentity())));
    EXPECT_FALSE(SphereOverlapsShape(Vec3(0, 1.6f, 0), 0.5f, ball, ToBullet(Vec3(0), QuatIdentity())));
    // The capsule runs 1.5 each way along z.
    EXPECT_TRUE(SphereOverlapsShape(Vec3(0, 0, 1.55f), 0.1f, rod, ToBullet(Vec3(0), QuatIdentity())));
    EXPECT_FALSE(SphereOverlapsShape(Vec3(0, 0, 1.65f), 0.1f, rod, ToBullet(Vec3(0), QuatIdentity())));
    // At z = 0.8 the nearest point of the core segment is straight below, 0.7 away, while the
    // radii add up to only 0.6.
    EXPECT_FALSE(SphereOverlapsShape(Vec3(0, 0.7f, 0.8f), 0.1f, rod, ToBullet(Vec3(0), QuatIdentity())));
    // The cube's underside is at 0.75 - 0.3 = 0.45, below the capsule's side at 0.5. Raised by 0.1
    // in the next check, it clears that side.
    EXPECT_TRUE(BoxOverlapsShape(Vec3(0, 0.75f, 0.8f), Vec3(0.3f), QuatIdentity(), rod,
                                 ToBullet(Vec3(0), QuatIdentity())));
    EXPECT_FALSE(BoxOverlapsShape(Vec3(0, 0.85f, 0.8f), Vec3(0.3f), QuatIdentity(), rod,
                                  ToBullet(Vec3(0), QuatIdentity())));
}

}  // namespace
}  // namespace hw
