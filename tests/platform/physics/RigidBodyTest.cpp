/*
 * Checks how a rigid body moves and what it carries: falling, resting, forces and torques,
 * kinematic moves, teleports, collider attachment, sweeps and state dumps. The tests describe a
 * small scene in JSON, often with a floor added by WithFloor, then alternate calls on the body
 * with Steps and compare positions and velocities with values worked out by hand. One step is 1/60
 * s, and the expected numbers depend on that. Tolerances absorb the error of stepwise integration
 * and of contact solving.
 */
#include <gtest/gtest.h>

#include <string>

#include "PhysicsTestKit.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/StateDump.h"

namespace hw::test {
namespace {

// A floor whose top is at y = 0.
const char* kFloor = R"({"name": "Floor", "position": [0, -0.5, 0], "components": [
    {"type": "BoxCollider", "size": [40, 1, 40]}]})";

// Puts the floor first and the given objects after a comma, so `objects` must hold at least one
// object's text, with several separated by commas. An empty string would leave a trailing comma,
// which is not valid JSON.
std::string WithFloor(const std::string& objects) {
    return std::string(R"({"format": 1, "objects": [)") + kFloor + ", " + objects + "]}";
}

TEST(RigidBody, BallDroppedOnBoxComesToRestOnTop) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Box", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [4, 1, 4]}]},
        {"name": "Ball", "position": [0.3, 3, -0.2], "components": [
            {"type": "SphereCollider", "radius": 0.5}, {"type": "RigidBody", "mass": 2}]}]})");
    ASSERT_TRUE(world.loaded());
    // 180 steps are 3 s. The ball's lowest point starts 2 above the box top and needs about 0.64 s
    // to get there, so over 2 s remain for it to settle.
    Steps(world, 180);
    const Vec3 p = world.Object("Ball").transform().position();
    EXPECT_NEAR(p.y, 1.0f, 0.02f) << "resting on the box top (0.5) plus the radius";
    // The ball starts off centre, so a sideways push from the contact would show up as drift in x.
    EXPECT_NEAR(p.x, 0.3f, 0.01f);
    EXPECT_NEAR(Magnitude(world.Find<RigidBody>("Ball").velocity), 0.0f, 0.05f);
}

TEST(RigidBody, FallsUnderTheProjectsGravityUnlessToldNotTo) {
    struct Case {
        const char* name;
        const char* fields;
        float expectedSpeed;  // after 30 steps of 1/60 s
    };
    // Half a second of free fall gives 9.81 x 0.5 = 4.905. `fields` is spliced into the open
    // RigidBody object, so a non-empty entry has to begin with a comma.
    const Case cases[] = {{"falls at g", "", 9.81f * 0.5f},
                          {"gravity off floats", R"(, "useGravity": false)", 0.0f},
                          {"kinematic bodies stay put", R"(, "isKinematic": true)", 0.0f}};
    for (const Case& c : cases) {
        TestWorld world(R"({"format": 1, "objects": [{"name": "Ball", "position": [0, 50, 0], "components": [
            {"type": "SphereCollider"}, {"type": "RigidBody")" +
                        std::string(c.fields) + "}]}]}");
        EXPECT_EQ(Physics::gravity(), Vec3(0.0f, -9.81f, 0.0f)) << "from content/project.json";
        Steps(world, 30);
        // The sign is flipped because falling is negative y while the table holds a downward
        // speed.
        EXPECT_NEAR(-world.Find<RigidBody>("Ball").velocity.y, c.expectedSpeed, 0.01f) << c.name;
    }
}

TEST(RigidBody, ForceModes) {
    // A 2 kg body without gravity pushed along x once (or twice) before one 1/60 s step.
    struct Case {
        const char* name;
        ForceMode mode;
        int calls;
        float beforeStep;  // velocity right after the calls
        float afterStep;
    };
    const float dt = 1.0f / 60.0f;
    // With 10 applied to 2 kg, Force gives 10 / 2 / 60 = 0.083 after the step and Acceleration 10
    // / 60 = 0.167. Impulse gives 10 / 2 = 5 and VelocityChange 10, both before any step runs.
    const Case cases[] = {
        {"a force acts over the next step, scaled by mass", ForceMode::Force, 1, 0.0f, 10.0f / 2.0f * dt},
        {"forces added between two steps add up", ForceMode::Force, 2, 0.0f, 2 * 10.0f / 2.0f * dt},
        {"an acceleration ignores mass", ForceMode::Acceleration, 1, 0.0f, 10.0f * dt},
        {"an impulse acts at once, scaled by mass", ForceMode::Impulse, 1, 5.0f, 5.0f},
        {"a velocity change acts at once", ForceMode::VelocityChange, 1, 10.0f, 10.0f},
    };
    for (const Case& c : cases) {
        TestWorld world(R"({"format": 1, "objects": [{"name": "Crate", "components": [
            {"type": "BoxCollider"}, {"type": "RigidBody", "mass": 2, "useGravity": false}]}]})");
        auto& body = world.Find<RigidBody>("Crate");
        for (int i = 0; i < c.calls; ++i) body.AddForce(Vec3(10.0f, 0.0f, 0.0f), c.mode);
        EXPECT_NEAR(body.velocity.x, c.beforeStep, 1e-5f) << c.name;
        Steps(world, 1);
        EXPECT_NEAR(body.velocity.x, c.afterStep, 1e-4f) << c.name;
        // The step updates velocity first and then moves the body with the new velocity. For a
        // single Force call that is 0.083 / 60 = 0.0014; moving with the old velocity would leave
        // x at zero.
        EXPECT_NEAR(world.Object("Crate").transform().position().x, c.afterStep * dt, 1e-5f) << c.name;
        // A force left in the accumulator would raise the velocity again here. For the two
        // immediate modes the same check shows that the speed is kept, with no drag by default.
        Steps(world, 1);
        EXPECT_NEAR(body.velocity.x, c.afterStep, 1e-4f) << c.name << ": spent after one step";
    }
}

// VelocityChange makes the 2 a spin in rad/s whatever the inertia, and zero angularDrag keeps it
// constant while the body turns.
TEST(RigidBody, RelativeTorqueTurnsAboutTheBodysOwnAxes) {
    TestWorld world(R"({"format": 1, "objects": [{"name": "Wheel", "rotation": [0, 90, 0], "components": [
        {"type": "SphereCollider"}, {"type": "RigidBody", "useGravity": false, "angularDrag": 0}]}]})");
    auto& body = world.Find<RigidBody>("Wheel");
    body.AddRelativeTorque(Vec3(2.0f, 0.0f, 0.0f), ForceMode::VelocityChange);
    // Turned 90 degrees about up, the body's right axis is the world's back.
    EXPECT_NEAR(body.angularVelocity.z, -2.0f, 1e-5f);
    EXPECT_NEAR(body.angularVelocity.x, 0.0f, 1e-5f);
    Steps(world, 15);
    // 15 steps are 0.25 s, so the turn is 2 x 0.25 = 0.5 rad, about 28.6 degrees. The axis is
    // horizontal, so the up vector tilts by the full angle.
    EXPECT_NEAR(Angle(world.Object("Wheel").transform().up(), Vec3Up()), 2.0f * 0.25f * kRad2Deg, 0.5f);
}

TEST(RigidBody, KinematicBodiesMoveWhereTheyArePutAndPushOthers) {
    TestWorld world(WithFloor(R"(
        {"name": "Pusher", "position": [-3, 0.5, 0], "components": [{"type": "BoxCollider"},
            {"type": "RigidBody", "isKinematic": true}]},
        {"name": "Crate", "position": [0, 0.5, 0], "components": [{"type": "BoxCollider"}, {"type": "RigidBody"}]})"));
    auto& pusher = world.Find<RigidBody>("Pusher");
    pusher.AddForce(Vec3(1000.0f, 0.0f, 0.0f), ForceMode::Impulse);
    EXPECT_EQ(pusher.velocity, Vec3(0.0f)) << "forces do not act on kinematic bodies";
    // The move is only stored here. The next step carries it out and derives the velocity from it:
    // 0.1 in 1/60 s is 6 per second.
    pusher.MovePosition(Vec3(-2.9f, 0.5f, 0.0f));
    EXPECT_NEAR(world.Object("Pusher").transform().position().x, -3.0f, 1e-6f) << "moves at the next step";
    Steps(world, 1);
    EXPECT_NEAR(world.Object("Pusher").transform().position().x, -2.9f, 1e-5f);
    EXPECT_NEAR(pusher.velocity.x, 6.0f, 1e-3f) << "the velocity that took it there";
    // A stored move lasts for one step, so each pass asks for the next 0.1. The last target is x =
    // 1, which puts the pusher's front face at 1.5 and a touching crate's centre near 2.
    for (int i = 2; i <= 40; ++i) {
        pusher.MovePosition(Vec3(-3.0f + 0.1f * static_cast<float>(i), 0.5f, 0.0f));
        Steps(world, 1);
    }
    EXPECT_GT(world.Object("Crate").transform().position().x, 1.5f) << "the crate was shoved along";
    Steps(world, 1);
    EXPECT_EQ(pusher.velocity, Vec3(0.0f)) << "at rest once no move is asked for";
    pusher.MoveRotation(Euler(0.0f, 30.0f, 0.0f));
    Steps(world, 1);
    EXPECT_NEAR(world.Object("Pusher").transform().eulerAngles().y, 30.0f, 1e-3f);
    // Turning 30 degrees within one step of 1/60 s is 1800 degrees per second, about 31.4 rad/s.
    EXPECT_NEAR(pusher.angularVelocity.y, 30.0f * kDeg2Rad * 60.0f, 1e-2f);
}

// A position written to the transform between steps must win over the one the simulation holds.
// Otherwise the next step would put the ball back where it rested on the floor.
TEST(RigidBody, TransformWritesTeleportTheBody) {
    TestWorld world(WithFloor(R"({"name": "Ball", "position": [0, 0.5, 0], "components": [
        {"type": "SphereCollider"}, {"type": "RigidBody"}]})"));
    Steps(world, 30);
    world.Object("Ball").transform().SetPosition(Vec3(5.0f, 3.0f, 0.0f));
    Steps(world, 1);
    const Vec3 p = world.Object("Ball").transform().position();
    EXPECT_NEAR(p.x, 5.0f, 1e-4f);
    // One step of gravity moves the ball only 9.81 / 3600 = 0.0027, so it should be just under 3.
    // A value of exactly 3 would mean it is not falling.
    EXPECT_LT(p.y, 3.0f);
    EXPECT_GT(p.y, 2.9f) << "falling from where it was put";
}

TEST(RigidBody, WithCollisionDetectionOffItFallsThrough) {
    TestWorld world(WithFloor(R"({"name": "Ball", "position": [0, 1, 0], "components": [
        {"type": "SphereCollider"}, {"type": "RigidBody", "detectCollisions": false}]})"));
    Steps(world, 60);
    // One second of free fall covers about 4.9. Adding gravity step by step gives nearer 4.99,
    // which the tolerance of 0.1 allows for; a ball held by the floor would be at 0.5.
    EXPECT_NEAR(world.Object("Ball").transform().position().y, 1.0f - 4.9f, 0.1f)
        << "free fall through the floor";
    RaycastHit hit;
    // The ray starts below everything and points up, so it meets the ball near y = -4 before the
    // floor's underside at -1.
    EXPECT_TRUE(Physics::Raycast(Vec3(0.0f, -5.0f, 0.0f), Vec3Up(), hit) &&
                hit.collider->sceneObject().name() == "Ball")
        << "queries still see it";
}

TEST(RigidBody, CollidersBelowABodyFormOneShape) {
    // The body's own object has no collider: its two children carry it, one low and off centre.
    TestWorld world(
        WithFloor(R"({"name": "Cart", "position": [0, 3, 0], "components": [{"type": "RigidBody"}],
        "children": [
            {"name": "Chassis", "position": [0, -1, 0], "components": [{"type": "BoxCollider", "size": [2, 0.5, 1]}]},
            {"name": "Mast", "position": [0, 0, 0], "components": [{"type": "BoxCollider", "size": [0.2, 2, 0.2]}]}]})"));
    // The chassis bottom is 1.25 below the cart's origin, so the cart comes to rest at 1.25 and
    // the chassis centre at 0.25. The mast ends 0.25 above the floor and never carries the weight.
    Steps(world, 120);
    EXPECT_NEAR(world.Object("Cart/Chassis").transform().position().y, 0.25f, 0.03f)
        << "the chassis rests on the floor";
    EXPECT_NEAR(world.Object("Cart").transform().position().y, 1.25f, 0.03f);
    // The mast has no RigidBody of its own, so it attaches to the one on its parent.
    EXPECT_EQ(world.Find<Collider>("Cart/Mast").attachedRigidBody(), &world.Find<RigidBody>("Cart"));
    const Bounds chassis = world.Find<Collider>("Cart/Chassis").bounds();
    EXPECT_NEAR(chassis.min().y, 0.0f, 0.03f);
    // Bounds are aligned to the world axes, so a width near 2 also shows that the cart has barely
    // turned.
    EXPECT_NEAR(chassis.size().x, 2.0f, 0.05f);
}

// Attachment follows the transform hierarchy, and SyncTransforms brings it up to date without
// running a step. The object is looked up by its path, which becomes "Body/Loose" while it is
// parented.
TEST(RigidBody, CollidersJoinAndLeaveBodiesAsTheyAreReparented) {
    TestWorld world(WithFloor(R"(
        {"name": "Body", "position": [0, 5, 0], "components": [{"type": "RigidBody", "isKinematic": true}]},
        {"name": "Loose", "position": [3, 5, 0], "components": [{"type": "SphereCollider"}]})"));
    auto& loose = world.Find<Collider>("Loose");
    EXPECT_EQ(loose.attachedRigidBody(), nullptr);
    world.Object("Loose").transform().SetParent(&world.Object("Body").transform());
    Physics::SyncTransforms();
    EXPECT_EQ(loose.attachedRigidBody(), &world.Find<RigidBody>("Body"));
    world.Find<RigidBody>("Body").MovePosition(Vec3(0.0f, 6.0f, 0.0f));
    Steps(world, 1);
    // Reparenting keeps the world position, so the collider stays at y = 5 and rises by the body's
    // move of 1 to reach 6.
    EXPECT_NEAR(loose.bounds().center.y, 6.0f, 1e-4f) << "carried by the body";
    world.Object("Body/Loose").transform().SetParent(nullptr);
    Physics::SyncTransforms();
    EXPECT_EQ(loose.attachedRigidBody(), nullptr);
    // The body is disabled before the collider is parented to it, so the search for an owner meets
    // a disabled body from the start.
    world.Find<RigidBody>("Body").SetEnabled(false);
    world.Object("Loose").transform().SetParent(&world.Object("Body").transform());
    Physics::SyncTransforms();
    EXPECT_EQ(loose.attachedRigidBody(), nullptr) << "a disabled body carries nothing";
}

TEST(RigidBody, SweepTestFindsWhatTheBodyWouldHit) {
    TestWorld world(WithFloor(R"(
        {"name": "Crate", "position": [0, 2, 0], "components": [{"type": "BoxCollider"},
            {"type": "RigidBody", "isKinematic": true}],
         "children": [{"name": "Lid", "position": [0, 0.6, 0], "components": [{"type": "BoxCollider", "size": [1, 0.2, 1]}]}]},
        {"name": "Wall", "position": [3, 2, 0], "components": [{"type": "BoxCollider"}]})"));
    auto& body = world.Find<RigidBody>("Crate");
    RaycastHit hit;
    ASSERT_TRUE(body.SweepTest(Vec3Down(), hit, 5.0f));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Floor");
    // The crate's underside is at 2 - 0.5 = 1.5 and the floor's top at 0.
    EXPECT_NEAR(hit.distance, 1.5f, 0.01f);
    ASSERT_TRUE(body.SweepTest(Vec3Right(), hit, 5.0f));
    EXPECT_EQ(hit.collider->sceneObject().name(), "Wall");
    // The crate's side is at 0.5 and the wall's near side at 2.5, leaving 2 to travel. The limit
    // of 1.5 below therefore ends before the wall.
    EXPECT_NEAR(hit.distance, 2.0f, 0.01f);
    EXPECT_FALSE(body.SweepTest(Vec3Right(), hit, 1.5f)) << "too short";
    // The lid rests directly on the crate's top, so it would be hit at once if the sweep counted
    // the body's own colliders.
    EXPECT_FALSE(body.SweepTest(Vec3Up(), hit, 5.0f)) << "its own lid does not count";
}

TEST(RigidBody, DumpsShowTheVelocity) {
    TestWorld world(R"({"format": 1, "objects": [{"name": "Ball", "position": [0, 50, 0], "components": [
        {"type": "SphereCollider"}, {"type": "RigidBody", "velocity": [1, 0, 0]}]}]})");
    Steps(world, 60);
    const Json dump = DumpState(world.engine());
    // This points into `dump`, which must stay alive and unchanged while it is used. It stays null
    // when no RigidBody is listed, and the assertion then prints the whole dump.
    const Json* velocity = nullptr;
    for (const Json& object : dump["objects"])
        for (const Json& component : object["components"])
            if (component["type"] == "RigidBody") velocity = &component["fields"]["velocity"];
    ASSERT_TRUE(velocity) << dump.dump();
    // After 60 steps, or 1 s, the x speed set in the content is untouched while y has gained one
    // second of gravity.
    EXPECT_NEAR((*velocity)[0].get<float>(), 1.0f, 1e-4f);
    EXPECT_NEAR((*velocity)[1].get<float>(), -9.81f, 0.01f);
}

}  // namespace
}  // namespace hw::test
