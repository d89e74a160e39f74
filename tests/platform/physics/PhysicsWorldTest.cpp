/*
 * Exercises the physics world as a whole: gravity and step taken from project settings, component
 * fields loaded from scene text, calls made through event hooks, non-finite input, stopped time
 * and a change of scene. The tests build a TestWorld from JSON, find components by object name,
 * run frames where motion is needed, and read the outcome from components, transforms, Physics
 * queries or the log. Gravity, time scale and the current PhysicsWorld are reached through static
 * calls rather than through the TestWorld object.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <limits>
#include <string>

#include "PhysicsTestKit.h"
#include "platform/engine/Probe.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/CharacterCapsule.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/prefs/ScratchDirectory.h"

namespace hw::test {
namespace {

TEST(PhysicsWorld, TakesGravityAndTheStepFromTheProjectSettings) {
    ScratchDirectory content;
    // The settings file has to exist before the TestWorld is built, because contentRoot is handed
    // over in its constructor. The stream is a temporary, so it is flushed and closed at the end
    // of this statement.
    std::ofstream(content.Join("project.json"))
        << R"({"format": 1, "scenes": [], "gravity": [0, -2, 0], "fixedTimestep": 0.05})";
    TestWorldOptions options;
    options.contentRoot = content.path();
    TestWorld world(R"({"format": 1, "objects": [{"name": "Ball", "position": [0, 50, 0], "components": [
        {"type": "SphereCollider"}, {"type": "RigidBody"}]}]})",
                    options);
    EXPECT_EQ(Physics::gravity(), Vec3(0.0f, -2.0f, 0.0f));
    // Frames as long as the configured step give one step each: 10 x 0.05 s = 0.5 s, so gravity of
    // -2 yields a velocity of -1.
    world.Step(10, 0.05f);
    EXPECT_NEAR(world.Find<RigidBody>("Ball").velocity.y, -2.0f * 0.5f, 1e-4f) << "ten steps of 0.05 s";
    // The new gravity points along x only, so another 0.5 s adds 0.5 to velocity.x, which was zero
    // until now.
    Physics::SetGravity(Vec3(1.0f, 0.0f, 0.0f));
    world.Step(10, 0.05f);
    EXPECT_NEAR(world.Find<RigidBody>("Ball").velocity.x, 0.5f, 1e-4f)
        << "a changed gravity acts on bodies already falling";
}

// All five components sit on one object, which also shows that different collider types can share
// it. Enum fields are written as their names in the content, and a name outside the enum makes the
// whole load fail.
TEST(PhysicsWorld, EveryComponentLoadsItsFieldsFromContent) {
    TestWorld world(R"({"format": 1, "objects": [{"name": "Thing", "components": [
        {"type": "BoxCollider", "size": [1, 2, 3], "center": [0, 1, 0], "isTrigger": true},
        {"type": "SphereCollider", "radius": 0.25, "center": [1, 0, 0]},
        {"type": "CapsuleCollider", "radius": 0.2, "height": 1.5, "direction": "Z"},
        {"type": "CharacterCapsule", "radius": 0.3, "height": 1.6, "center": [0, 0.8, 0], "slopeLimit": 50,
            "stepOffset": 0.25, "skinWidth": 0.04},
        {"type": "RigidBody", "mass": 3, "drag": 0.5, "angularDrag": 0.1, "useGravity": false, "isKinematic": true,
            "detectCollisions": false, "interpolation": "Interpolate", "collisionDetectionMode": "Continuous",
            "velocity": [1, 2, 3], "angularVelocity": [0, 1, 0]}]}]})");
    ASSERT_TRUE(world.loaded());
    const auto& box = world.Find<BoxCollider>("Thing");
    EXPECT_EQ(box.size, Vec3(1, 2, 3));
    EXPECT_TRUE(box.isTrigger);
    EXPECT_EQ(world.Find<SphereCollider>("Thing").center, Vec3(1, 0, 0));
    EXPECT_EQ(world.Find<CapsuleCollider>("Thing").direction, CapsuleDirection::Z);
    const auto& capsule = world.Find<CharacterCapsule>("Thing");
    EXPECT_FLOAT_EQ(capsule.slopeLimit, 50.0f);
    EXPECT_FLOAT_EQ(capsule.skinWidth, 0.04f);
    const auto& body = world.Find<RigidBody>("Thing");
    EXPECT_FLOAT_EQ(body.mass, 3.0f);
    EXPECT_FALSE(body.detectCollisions);
    EXPECT_EQ(body.interpolation, RigidBodyInterpolation::Interpolate);
    EXPECT_EQ(body.collisionDetectionMode, CollisionDetectionMode::Continuous);
    EXPECT_EQ(body.angularVelocity, Vec3(0, 1, 0));

    // "W" is no CapsuleDirection. The logged line names scene, object, component and field, then
    // lists the accepted names, so adding or renaming a direction changes this text.
    TestWorld broken(R"({"format": 1, "objects": [{"name": "Thing", "components": [
        {"type": "CapsuleCollider", "direction": "W"}]}]})");
    EXPECT_FALSE(broken.loaded());
    EXPECT_TRUE(broken.log().Contains(
        "test scene: Thing: CapsuleCollider.direction: unknown value \"W\" (expected one of X, Y, Z)"));
}

// The hook's operations run in the order listed, with their arguments converted from JSON: a bool,
// a vector with an enum name, and a vector. Swapping the first two would let the push set a
// velocity before the body turns kinematic.
TEST(PhysicsWorld, OperationsAreReachableFromEventHooks) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"id": "crate", "name": "Crate", "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]},
        {"name": "Script", "components": [{"type": "HookHolder", "onFire": [
            {"target": {"object": "crate", "component": "RigidBody"}, "operation": "SetKinematic", "args": [true]},
            {"target": {"object": "crate", "component": "RigidBody"}, "operation": "AddForce",
             "args": [[0, 0, 5], "VelocityChange"]},
            {"target": {"object": "crate", "component": "BoxCollider"}, "operation": "SetSize", "args": [[4, 1, 1]]}]}]}]})");
    ASSERT_TRUE(world.loaded());
    world.Find<RigidBody>("Crate").useGravity = false;
    world.Find<HookHolder>("Script").Fire();
    EXPECT_TRUE(world.Find<RigidBody>("Crate").isKinematic);
    EXPECT_EQ(world.Find<RigidBody>("Crate").velocity, Vec3(0.0f))
        << "kinematic first, so the push is ignored";
    // No step has run since Fire, so the query has to see the new size directly. At 4 wide the box
    // reaches x = 2, and the sphere spans 1.7 to 1.9.
    EXPECT_EQ(Physics::OverlapSphere(Vec3(1.8f, 0.0f, 0.0f), 0.1f).size(), 1u) << "the box is 4 wide at once";
}

TEST(PhysicsWorld, NonFiniteForcesAndMovesAreIgnoredWithAWarning) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Ball", "components": [{"type": "SphereCollider"}, {"type": "RigidBody", "useGravity": false}]},
        {"name": "Hero", "position": [5, 0, 0], "components": [{"type": "CharacterCapsule"}]}]})");
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each call below gets a NaN or an infinity, in one component or in all three. Were one let
    // through, the equality checks after the steps would fail, since NaN equals nothing, itself
    // included.
    auto& body = world.Find<RigidBody>("Ball");
    body.AddForce(Vec3(nan, 0.0f, 0.0f), ForceMode::Impulse);
    body.AddTorque(Vec3(0.0f, kInfinity, 0.0f));
    body.MovePosition(Vec3(nan));
    world.Find<CharacterCapsule>("Hero").Move(Vec3(0.0f, nan, 0.0f));
    Steps(world, 2);
    EXPECT_EQ(world.Object("Ball").transform().position(), Vec3(0.0f));
    EXPECT_EQ(body.velocity, Vec3(0.0f));
    EXPECT_EQ(world.Object("Hero").transform().position(), Vec3(5.0f, 0.0f, 0.0f));
    EXPECT_TRUE(
        world.log().Contains("RigidBody on Ball: AddForce with a value that is not finite is ignored"));
    // AddForce came first and used up this body's warning, so the later AddTorque and MovePosition
    // are dropped silently. The character's Move still logs its own line, as it belongs to another
    // component.
    EXPECT_FALSE(world.log().ContainsSubstring("AddTorque")) << "one warning per body";
    EXPECT_TRUE(
        world.log().Contains("CharacterCapsule on Hero: Move with a motion that is not finite is ignored"));
}

TEST(PhysicsWorld, NoStepRunsWhileTimeStandsStill) {
    TestWorld world(R"({"format": 1, "objects": [{"name": "Ball", "position": [0, 50, 0], "components": [
        {"type": "SphereCollider"}, {"type": "RigidBody"}]}]})");
    // At scale zero the ten frames still run, but they add no simulated time. The position is
    // compared exactly because even one step of gravity would move the ball.
    Time::SetTimeScale(0.0f);
    Steps(world, 10);
    EXPECT_EQ(world.Object("Ball").transform().position().y, 50.0f);
    EXPECT_EQ(world.Find<RigidBody>("Ball").velocity, Vec3(0.0f));
    Time::SetTimeScale(1.0f);
    Steps(world, 1);
    EXPECT_LT(world.Object("Ball").transform().position().y, 50.0f);
}

// Three colliders are expected for one body: the box, the trigger sphere on the child and the
// CharacterCapsule, which counts as a collider without being a body.
TEST(PhysicsWorld, EveryColliderAndBodyLeavesTheWorldWithItsScene) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Crate", "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}],
         "children": [{"name": "Zone", "components": [{"type": "SphereCollider", "isTrigger": true}]}]},
        {"name": "Hero", "components": [{"type": "CharacterCapsule"}]}]})");
    // This reference is used again after the load below, so the PhysicsWorld itself must outlive a
    // scene change while its contents go.
    PhysicsWorld& physics = PhysicsWorld::Current();
    EXPECT_EQ(physics.colliderCount(), 3u);
    EXPECT_EQ(physics.bodyCount(), 1u);
    ASSERT_TRUE(world.Load(R"({"format": 1, "objects": []})"));
    EXPECT_EQ(physics.colliderCount(), 0u);
    EXPECT_EQ(physics.bodyCount(), 0u);
    // The ray runs down through the origin, where the crate, its zone and the hero stood.
    EXPECT_FALSE(Physics::Raycast(Vec3(0.0f, 5.0f, 0.0f), Vec3Down()));
}

}  // namespace
}  // namespace hw::test
