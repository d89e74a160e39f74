#include "worldbuilding/SmartObject.h"

#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/physics/BoxCollider.h"

namespace hw {
namespace {

// A ring of four crates (1-unit boxes standing on their origin) around the origin, over a flat
// ground whose top is at `groundTop`, turned about z by `groundRoll` degrees. "Lamp" has no collider.
std::string Ring(const std::string& ringFields = "", float groundTop = 0.0f, float groundRoll = 0.0f,
                 bool withGround = true) {
    const std::string crate = R"("components": [ { "type": "BoxCollider", "center": [0, 0.5, 0] } ])";
    std::string ground;
    if (withGround)
        ground = R"({ "name": "Ground", "position": [0, )" + std::to_string(groundTop - 0.5f) +
                 R"(, 0], "rotation": [0, 0, )" + std::to_string(groundRoll) +
                 R"(], "components": [ { "type": "BoxCollider", "size": [200, 1, 200] } ] },)";
    return R"({"format": 1, "objects": [ )" + ground + R"(
        { "name": "Ring", "components": [ { "type": "SmartObject" )" +
           ringFields + R"( } ], "children": [
            { "name": "A", )" +
           crate + R"( }, { "name": "B", )" + crate + R"( },
            { "name": "C", )" +
           crate + R"( }, { "name": "D", )" + crate + R"( } ] } ]})";
}

void ExpectVec(Vec3 actual, Vec3 expected, const std::string& what, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

/// Where a crate facing `forward` from ring point `ring` settles on flat ground at height `ground`.
/// The ground point blends the ring point and the four corner hits with weights 1/16, 1/16, 1/8,
/// 1/4 and 1/2, so the later corners, (+x, -z) and then (+x, +z) in the crate's axes, pull it off the
/// ring point by 0.15625 to the crate's right and 0.28125 forward.
Vec3 Seated(Vec3 ring, Vec3 forward, float ground = 0.0f) {
    const Vec3 right = Cross(Vec3Up(), forward);
    Vec3 p = ring + right * 0.15625f + forward * 0.28125f;
    p.y = ring.y / 16.0f + ground * 15.0f / 16.0f;
    return p;
}

TEST(SmartObject, FourChildrenStandEvenlyOnTheRingOnFlatGroundUprightFacingOut) {
    RegisterAllTypes();
    TestWorld world(Ring());
    world.Step(1);
    struct Case {
        const char* child;
        Vec3 position;
    };
    const Case cases[] = {{"A", {0, 0, 10}}, {"B", {10, 0, 0}}, {"C", {0, 0, -10}}, {"D", {-10, 0, 0}}};
    for (const Case& c : cases) {
        const Transform& t = world.Object(std::string("Ring/") + c.child).transform();
        ExpectVec(t.position(), Seated(c.position, Normalized(c.position)),
                  std::string(c.child) + " position");
        ExpectVec(t.up(), Vec3Up(), std::string(c.child) + " upright");
        ExpectVec(t.forward(), Normalized(c.position), std::string(c.child) + " faces away from the centre");
    }
}

TEST(SmartObject, TheOffsetTurnsEveryChildAndTheRingFollowsTheObjectsOwnAxes) {
    RegisterAllTypes();
    TestWorld world(Ring(R"(, "distance": 4, "rotationOffset": 90)"));
    world.Object("Ring").transform().SetEulerAngles({0, 90, 0});
    world.Step(1);
    const Transform& a = world.Object("Ring/A").transform();
    // Turned by the offset, the crate's own forward is -z and its right +x.
    ExpectVec(a.position(), Seated({4, 0, 0}, {0, 0, -1}), "the first child is in front of the turned ring");
    ExpectVec(a.forward(), {0, 0, -1}, "and turned a further 90 degrees");
}

TEST(SmartObject, ChildrenAreReseatedAtOnceWhenTheGroundMoves) {
    RegisterAllTypes();
    TestWorld world(Ring());
    world.Step(1);
    ASSERT_NEAR(world.Object("Ring/B").transform().position().y, 0.0f, 1e-4f);
    world.Object("Ground").transform().SetPosition({0, 1.5f, 0});  // top at 2
    world.Step(1);
    // Four hits at height 2 and the ring position at height 0: 15/16 of the way up.
    for (const char* child : {"A", "B", "C", "D"})
        EXPECT_NEAR(world.Object(std::string("Ring/") + child).transform().position().y, 2.0f * 15.0f / 16.0f,
                    1e-4f)
            << child;
    world.Object("Ring").transform().SetPosition({0, 2, 0});
    world.Step(1);
    ExpectVec(world.Object("Ring/A").transform().position(), Seated({0, 2, 10}, {0, 0, 1}, 2.0f),
              "the moved ring sits on the ground");
}

TEST(SmartObject, OnASlopeChildrenTiltTowardsItsNormal) {
    RegisterAllTypes();
    TestWorld world(Ring("", 0.0f, 20.0f));
    world.Step(1);
    const Vec3 slope = Rotate(Euler(0, 0, 20), Vec3Up());
    Vec3 expected = Vec3Up();
    for (int hit = 0; hit < 4; ++hit) expected = LerpUnclamped(expected, slope, 0.5f);
    expected = Normalized(expected);
    // "A" faces +z, across the slope: its up takes the blended normal fully.
    ExpectVec(world.Object("Ring/A").transform().up(), expected, "A's up");
    ExpectVec(world.Object("Ring/A").transform().forward(), {0, 0, 1}, "A still faces out");
}

TEST(SmartObject, WithoutGroundOrWithoutABoxAChildKeepsItsRingPositionUpright) {
    RegisterAllTypes();
    struct Case {
        const char* name;
        std::string scene;
    };
    const Case cases[] = {
        {"no ground below", Ring("", 0, 0, false)},
        {"no box collider over a slope",
         R"({"format": 1, "objects": [
            { "name": "Ground", "rotation": [0, 0, 30], "components": [ { "type": "BoxCollider", "size": [200, 1, 200] } ] },
            { "name": "Ring", "position": [0, 7, 0], "components": [ { "type": "SmartObject" } ], "children": [
                { "name": "A", "components": [ { "type": "SphereCollider" } ] } ] } ]})"},
    };
    for (const Case& c : cases) {
        TestWorld world(c.scene);
        ASSERT_TRUE(world.loaded()) << c.name;
        world.Object("Ring/A").transform().SetPosition({50, 50, 50});
        world.Step(1);
        const Transform& a = world.Object("Ring/A").transform();
        ExpectVec(a.position(), world.Object("Ring").transform().position() + Vec3(0, 0, 10), c.name);
        ExpectVec(a.up(), Vec3Up(), std::string(c.name) + ": upright");
        Vec3 center;
        const Vec3 normal =
            world.Find<SmartObject>("Ring").Ground(world.Object("Ring/A").transform(), center);
        ExpectVec(normal, Vec3Up(), std::string(c.name) + ": Ground's normal");
        ExpectVec(center, a.position(), std::string(c.name) + ": Ground's point");
    }
}

TEST(SmartObject, TheRaysDoNotSeeTheChildAndLeaveEveryColliderAsItWas) {
    RegisterAllTypes();
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Ground", "position": [0, -0.5, 0], "components": [ { "type": "BoxCollider", "size": [200, 1, 200] } ] },
        { "name": "Ring", "components": [ { "type": "SmartObject" } ], "children": [
            { "name": "Tall", "components": [
                { "type": "BoxCollider", "center": [0, 0.5, 0] },
                { "type": "BoxCollider", "enabled": false, "center": [0, 3, 0] } ],
              "children": [ { "name": "Hat", "position": [0, 4, 0],
                              "components": [ { "type": "SphereCollider", "radius": 3 } ] } ] } ] } ]})");
    world.Step(3);
    EXPECT_NEAR(world.Object("Ring/Tall").transform().position().y, 0.0f, 1e-4f)
        << "seated on the ground, not on its own box or hat";
    std::vector<BoxCollider*> boxes;
    world.Object("Ring/Tall").GetComponents(boxes);
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_TRUE(boxes[0]->enabled());
    EXPECT_FALSE(boxes[1]->enabled()) << "a collider switched off by the designer stays off";
    EXPECT_TRUE(boxes[0]->inWorld());
    EXPECT_FALSE(boxes[1]->inWorld());
}

}  // namespace
}  // namespace hw
