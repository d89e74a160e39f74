/*
 * Builds small scenes from JSON text, steps the simulation and reads positions back to see whether
 * joints hold, swing, break and let go. A scene is put together as a string, loaded by the
 * TestWorld constructor, then advanced with Step; joints are judged by where their bodies end up
 * and by what holding() or holdingCount() reports. Assertions on a joint's state come after at
 * least one step. Heights work as the main signal: a held body stays near y = 5 and a freed one
 * drops.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/Joint.h"
#include "platform/physics/JointSet.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {

// The argument goes between the array brackets as it is, so several objects must already be
// separated by commas.
std::string Scene(const std::string& objects) {
    return R"({"format": 1, "objects": [)" + objects + "]}";
}

// A small crate at (0, 5, 0) and whatever joint components a test gives it.
std::string Crate(const std::string& joints, float mass = 1.0f) {
    // The joints text is pasted straight after the RigidBody entry, so it must be empty or begin
    // with a comma. The id "crate" is what other objects' connectedBody entries refer to.
    return R"({"id": "crate", "name": "Crate", "position": [0, 5, 0], "components": [
        {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "RigidBody", "mass": )" +
           std::to_string(mass) + "}" + joints + "]}";
}

TEST(Joint, AFixedJointHoldsABodyToTheWorld) {
    struct Case {
        const char* name;
        std::string joint;
        bool falls;
    };
    const Case cases[] = {{"no joint", "", true},
                          {"a fixed joint", R"(, {"type": "FixedJoint"})", false},
                          {"a disabled joint", R"(, {"type": "FixedJoint", "enabled": false})", true}};
    for (const Case& c : cases) {
        TestWorld world(Scene(Crate(c.joint)));
        ASSERT_TRUE(world.loaded()) << c.name;
        // Falling from 5 m to below 1 m takes about 0.9 s under normal gravity, so the 60 steps
        // must cover at least that for the falling cases to pass.
        world.Step(60);
        const float y = world.Object("Crate").transform().position().y;
        if (c.falls)
            EXPECT_LT(y, 1.0f) << c.name;
        else
            EXPECT_NEAR(y, 5.0f, 0.01f) << c.name;
    }
}

TEST(Joint, TwoBodiesJoinedByAFixedJointFallAsOne) {
    // The handle starts 1 m to the side of the crate and 0.5 m above it, so their distance is
    // sqrt(1 + 0.25) = sqrt(1.25). Nothing ties either body to the world, so the pair should drop
    // together.
    TestWorld world(Scene(Crate("") + R"(, {"name": "Handle", "position": [1, 5.5, 0], "components": [
        {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "RigidBody"},
        {"type": "FixedJoint", "connectedBody": {"object": "crate"}}]})"));
    ASSERT_TRUE(world.loaded());
    auto& handle = world.Find<FixedJoint>("Handle");
    world.Step(30);
    EXPECT_TRUE(handle.holding());
    const Vec3 crate = world.Object("Crate").transform().position();
    const Vec3 other = world.Object("Handle").transform().position();
    EXPECT_LT(crate.y, 4.0f) << "both fall";
    EXPECT_NEAR(Distance(crate, other), std::sqrt(1.25f), 0.01f) << "and keep their distance";
    // Distance alone would still allow the handle to swing round the crate; the height difference
    // rules that out.
    EXPECT_NEAR(other.y - crate.y, 0.5f, 0.02f) << "and their pose";
}

TEST(Joint, AHingeSwingsAboutItsAxisThroughTheAnchorAndStopsAtItsLimits) {
    // A pendulum bob 1 m out along +z from its pivot at (0, 5, -1), hinged about world x.
    const char* bob = R"({"name": "Bob", "position": [0, 5, 0], "components": [
        {"type": "SphereCollider", "radius": 0.1}, {"type": "RigidBody"},
        {"type": "HingeJoint", "anchor": [0, 0, -1], "axis": [1, 0, 0])";
    {
        // The bob text stops inside the HingeJoint entry, so each block has to close it: here with
        // nothing added, below with the limit fields first.
        TestWorld world(Scene(std::string(bob) + "}]}"));
        ASSERT_TRUE(world.loaded());
        auto& hinge = world.Find<HingeJoint>("Bob");
        float lowest = 5.0f;
        for (int i = 0; i < 60; ++i) {
            world.Step(1);
            const Vec3 p = world.Object("Bob").transform().position();
            // Checked after every single step, since a joint that stretches in mid-swing could be
            // back at 1 m by the end.
            EXPECT_NEAR(Distance(p, Vec3(0.0f, 5.0f, -1.0f)), 1.0f, 0.02f) << "step " << i;
            EXPECT_NEAR(p.x, 0.0f, 1e-3f);
            lowest = std::min(lowest, p.y);
        }
        // With a 1 m arm the lowest possible point is y = 4, so getting under 4.1 means the bob
        // passed close to the bottom.
        EXPECT_LT(lowest, 4.1f) << "it swings down through the bottom";
        EXPECT_NE(hinge.angle(), 0.0f);
    }
    {
        TestWorld world(Scene(std::string(bob) + R"(, "useLimits": true, "minAngle": -30, "maxAngle": 30}]})"));
        world.Step(90);
        const Vec3 p = world.Object("Bob").transform().position();
        // The arm starts level, so stopping at 30 degrees puts the bob sin(30) * 1 m = 0.5 m
        // lower, at y = 4.5.
        EXPECT_NEAR(p.y, 5.0f - 0.5f, 0.05f) << "held at 30 degrees below the horizontal";
        // Only the size of the angle matters here; which way round counts as positive is left
        // open.
        EXPECT_NEAR(std::abs(world.Find<HingeJoint>("Bob").angle()), 30.0f, 2.0f);
    }
}

TEST(Joint, BreaksUnderMoreThanItsBreakForceRunsItsHookAndGoes) {
    struct Case {
        const char* name;
        float breakForce;
        bool breaks;
    };
    // A 10 kg crate weighs 98 N.
    const Case cases[] = {{"weaker than the weight", 50.0f, true}, {"stronger than the weight", 500.0f, false}};
    for (const Case& c : cases) {
        TestWorld world(Scene(Crate(R"(, {"type": "FixedJoint", "breakForce": )" + std::to_string(c.breakForce) +
                                        R"(, "onBreak": [{"target": {"object": "flag"}, "operation": "SetActive", "args": [false]}]})",
                                    10.0f) +
                              R"(, {"id": "flag", "name": "Flag"})"));
        ASSERT_TRUE(world.loaded()) << c.name;
        // Held through a Ref because the joint may be destroyed during the steps. The Ref then
        // tests as empty, where a plain pointer would dangle.
        const Ref<Joint> joint(world.Object("Crate").GetComponent<Joint>());
        world.Step(60);
        const float y = world.Object("Crate").transform().position().y;
        EXPECT_EQ(!joint, c.breaks) << c.name << ": a broken joint is destroyed";
        // The hook switches Flag off, so Flag stays active exactly when the joint survives.
        EXPECT_EQ(world.Object("Flag").activeSelf(), !c.breaks) << c.name << ": onBreak";
        if (c.breaks)
            EXPECT_LT(y, 1.0f) << c.name;
        else
            EXPECT_NEAR(y, 5.0f, 0.02f) << c.name;
    }
}

TEST(Joint, LetsGoWhileABodyIsAwayAndHoldsTheSamePoseWhenItReturns) {
    TestWorld world(Scene(Crate("") + R"(, {"name": "Handle", "position": [1, 5, 0], "components": [
        {"type": "BoxCollider", "size": [0.2, 0.2, 0.2]}, {"type": "RigidBody"},
        {"type": "FixedJoint", "connectedBody": {"object": "crate"}}]},
        {"name": "Pin", "position": [0, 5, 0], "components": []})"));
    ASSERT_TRUE(world.loaded());
    auto& crateBody = world.Find<RigidBody>("Crate");
    auto& joint = world.Find<FixedJoint>("Handle");
    // Without this the crate would fall along with the handle, and the handle's height would say
    // nothing about the joint.
    crateBody.isKinematic = true;  // the crate is held still; the handle hangs from it
    world.Step(10);
    ASSERT_TRUE(joint.holding());
    EXPECT_NEAR(world.Object("Handle").transform().position().y, 5.0f, 0.02f);

    crateBody.SetEnabled(false);  // its Bullet body goes: the constraint must go first
    world.Step(10);
    EXPECT_FALSE(joint.holding());
    EXPECT_LT(world.Object("Handle").transform().position().y, 5.0f) << "free while the crate is away";

    // The handle has fallen meanwhile, so it is put back at its starting offset and its speed
    // cleared before the crate returns. Otherwise the height check below would measure the
    // leftover fall instead of the restored hold.
    world.Object("Handle").transform().SetPosition(Vec3(1.0f, 5.0f, 0.0f));
    world.Find<RigidBody>("Handle").velocity = Vec3(0.0f);
    crateBody.SetEnabled(true);
    world.Step(10);
    EXPECT_TRUE(joint.holding());
    EXPECT_NEAR(world.Object("Handle").transform().position().y, 5.0f, 0.02f);

    Destroy(world.Object("Crate"));  // a connected body destroyed for good
    world.Step(10);
    EXPECT_FALSE(joint.holding());
    EXPECT_LT(world.Object("Handle").transform().position().y, 5.0f);
}

TEST(Joint, ADestroyedJointLetsGoAndAJointWithoutABodySaysSo) {
    TestWorld world(Scene(Crate(R"(, {"type": "FixedJoint"})") +
                          R"(, {"name": "Loose", "components": [{"type": "FixedJoint"}]})"));
    ASSERT_TRUE(world.loaded());
    world.Step(5);
    // Two joints are loaded, but the one on Loose has no body to hold, so only the crate's counts.
    EXPECT_EQ(PhysicsWorld::Current().joints().holdingCount(), 1u);
    EXPECT_TRUE(world.log().ContainsSubstring("Joint on Loose: no RigidBody on its object"));
    Destroy(*world.Object("Crate").GetComponent<Joint>());
    world.Step(30);
    EXPECT_LT(world.Object("Crate").transform().position().y, 5.0f);
    EXPECT_EQ(PhysicsWorld::Current().joints().holdingCount(), 0u);
    // More steps give the warning a chance to repeat before its lines are counted.
    world.Step(5);
    std::size_t lines = 0;
    // Each comparison adds 0 or 1, so the sum is the number of log entries that mention the joint.
    for (const LogEntry& e : world.log().entries()) lines += e.text.find("Joint on Loose") != std::string::npos;
    EXPECT_EQ(lines, 1u) << "said once";
}

}  // namespace
}  // namespace hw
