/*
 * Builds small scenes from JSON text, steps them frame by frame and checks how a droid wakes,
 * spots the hero and loses track, and what its sight reports. Droid() writes the droid's text,
 * DroidScene() puts it after a floor and a hero, and the tests read the results from the live
 * components. The component types must be registered before a world is loaded, which the fixture's
 * SetUp does. Frame counts turn into seconds at 60 frames a second, so 30 frames are half a
 * second.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/droids/DroidTestKit.h"
#include "platform/animation/StateMachine.h"
#include "platform/droids/DroidBrain.h"
#include "platform/droids/DroidSight.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/CharacterCapsule.h"
#include "platform/physics/RigidBody.h"

namespace hw {
namespace {

// A droid at (0, 0.5, 0) looking down +z, with the droid animator, a sight and two behaviours.
std::string Droid(const std::string& brainExtra = "", const std::string& sightExtra = "",
                  bool animated = true) {
    // The text starts with a comma because it follows another object in the scene's array.
    // brainExtra and sightExtra land after the last field of their component, so they need a
    // leading comma too. Both child behaviours start disabled, which lets a test see the brain
    // switch them on.
    return R"(, {"id": "droid", "name": "Droid", "position": [0, 0.5, 0], "components": [
        {"type": "SphereCollider", "radius": 0.5},
        {"type": "RigidBody", "useGravity": false, "isKinematic": true},
        {"type": "DroidBrain", "onSpottedBehaviour": {"object": "attack", "component": "TestBehaviour"},
         "onLostTrackBehaviour": {"object": "back", "component": "TestBehaviour"})" +
           brainExtra + R"(},
        {"type": "DroidSight")" +
           sightExtra + "}" + (animated ? R"(, {"type": "StateMachine", "controller": "animators/droid.json"})" : "") +
           R"(],
      "children": [
        {"id": "attack", "name": "Attack", "components": [{"type": "TestBehaviour", "enabled": false}]},
        {"id": "back", "name": "Return", "components": [{"type": "TestBehaviour", "enabled": false}]}]})";
}

class DroidBrainTest : public ::testing::Test {
protected:
    // The scene text refers to TestBehaviour by its type name, so registration has to come before
    // a test creates its world.
    void SetUp() override { test::RegisterDroidTestTypes(); }
};

TEST_F(DroidBrainTest, IsReadyOnlyOnceTheStateMachinePlaysItsActiveState) {
    // The hero stands behind a wall so that nothing but the test wakes the droid.
    TestWorld world(test::DroidScene(Droid() + R"(, {"name": "Wall", "position": [0, 1, 3],
        "components": [{"type": "BoxCollider", "size": [6, 4, 0.2]}]})"));
    ASSERT_TRUE(world.loaded());
    auto& brain = world.Find<DroidBrain>("Droid");
    world.Step(2);
    EXPECT_FALSE(brain.IsActive());
    EXPECT_FALSE(brain.IsReady());
    brain.Activate();
    EXPECT_TRUE(brain.IsActive());
    world.Step(10);  // waking up (half a second)
    EXPECT_FALSE(brain.IsReady());
    EXPECT_TRUE(brain.Animator()->GetCurrentStateInfo(0).IsName("Activating"));
    // That makes 40 frames since Activate(), about 0.67 s, which is past the half second of waking
    // up; the first 10 were only 0.17 s.
    world.Step(30);
    EXPECT_TRUE(brain.IsReady());
    brain.Deactivate();
    world.Step(2);
    EXPECT_FALSE(brain.IsActive());
    EXPECT_FALSE(brain.IsReady());
}

TEST_F(DroidBrainTest, WithoutAStateMachineTheActiveFlagIsReadiness) {
    TestWorld world(test::DroidScene(Droid("", "", false)));
    ASSERT_TRUE(world.loaded());
    auto& brain = world.Find<DroidBrain>("Droid");
    EXPECT_EQ(brain.Animator(), nullptr);
    EXPECT_FALSE(brain.IsReady());
    // No frame is stepped in this test, so the changes checked below come from the direct calls
    // and not from the sight noticing the hero.
    brain.Activate();
    EXPECT_TRUE(brain.IsActive());
    EXPECT_TRUE(brain.IsReady());
    brain.Deactivate();
    EXPECT_FALSE(brain.IsReady());
}

TEST_F(DroidBrainTest, FindsItsPartsAndTheBodyItDrives) {
    TestWorld world(test::DroidScene(Droid()));
    auto& brain = world.Find<DroidBrain>("Droid");
    EXPECT_EQ(brain.Sight(), world.Object("Droid").GetComponent<DroidSight>());
    // The scene names no separate character, and the droid's own transform is expected in its
    // place.
    EXPECT_EQ(brain.Character(), &world.Object("Droid").transform());
    EXPECT_EQ(brain.Motor(), nullptr);
    EXPECT_EQ(brain.Weapon(), nullptr);
    world.Step(1);
    EXPECT_EQ(brain.player(), &world.Object("Hero").transform());
}

TEST_F(DroidBrainTest, SeeingThePlayerEnablesTheAttackAndLosingTrackTheReturn) {
    TestWorld world(test::DroidScene(Droid()));
    ASSERT_TRUE(world.loaded());
    auto& brain = world.Find<DroidBrain>("Droid");
    auto& attack = world.Find<test::TestBehaviour>("Droid/Attack");
    auto& back = world.Find<test::TestBehaviour>("Droid/Return");
    world.Step(2);
    EXPECT_TRUE(attack.enabled()) << "the hero stands in plain view 6 m ahead";
    EXPECT_FALSE(back.enabled());
    // Called directly instead of hiding the hero, and checked without a step in between: the swap
    // of the two behaviours has to happen within the call.
    brain.OnLostTrack();
    EXPECT_FALSE(attack.enabled());
    EXPECT_TRUE(back.enabled());
    world.Step(1);  // still in plain view: spotted again
    EXPECT_TRUE(attack.enabled());
    EXPECT_FALSE(back.enabled());
}

TEST_F(DroidBrainTest, ADroidThatSpotsOnlyWhenHitIgnoresWhatItSees) {
    TestWorld world(test::DroidScene(Droid(R"(, "spotWhenSeen": false)")));
    auto& attack = world.Find<test::TestBehaviour>("Droid/Attack");
    world.Step(3);
    // Sight itself still works here, so the attack staying off is due to spotWhenSeen and not to a
    // hidden hero.
    EXPECT_TRUE(world.Find<DroidSight>("Droid").playerVisible());
    EXPECT_FALSE(attack.enabled());
    world.Find<DroidBrain>("Droid").OnSpotted();
    EXPECT_TRUE(attack.enabled());
}

// Derives from the brain fixture to get its type registration; it adds nothing of its own.
class DroidSightTest : public DroidBrainTest {};

TEST_F(DroidSightTest, AimsAtTheCentreOfThePlayersColliderBounds) {
    TestWorld world(test::DroidScene(Droid()));
    auto& sight = world.Find<DroidSight>("Droid");
    world.Step(1);
    // Capsule centre 0.8 above feet at y = 0.05; the eye is the droid's origin at y = 0.5.
    const Vec3 d = sight.playerDirection();
    EXPECT_NEAR(d.x, 0.0f, 1e-4f);
    EXPECT_NEAR(d.y, 0.35f, 1e-4f);
    EXPECT_NEAR(d.z, 6.0f, 1e-4f);
    // The hero is 6 m away along the ground, so giving up 0.5 leaves 5.5, while the height
    // difference of 0.05 + 0.8 - 0.5 = 0.35 stays whole.
    const Vec3 n = sight.nearestDirection(0.5f);
    EXPECT_NEAR(n.y, 0.35f, 1e-4f) << "shortened along the ground only";
    EXPECT_NEAR(n.z, 5.5f, 1e-4f);
}

TEST_F(DroidSightTest, APlayerStraightAboveHasNoGroundDirectionToShorten) {
    // With the hero directly overhead the x and z offsets are both zero, so scaling the ground
    // part by its own length would divide by zero. The finite checks catch a NaN from that, and
    // the full direction is expected back unchanged.
    TestWorld world(test::DroidScene(Droid(), Vec3(0.0f, 4.0f, 0.0f)));
    auto& sight = world.Find<DroidSight>("Droid");
    world.Step(1);
    const Vec3 n = sight.nearestDirection(0.5f);
    EXPECT_TRUE(std::isfinite(n.x) && std::isfinite(n.y) && std::isfinite(n.z));
    EXPECT_EQ(n, sight.playerDirection());
}

TEST_F(DroidSightTest, SeesThePlayerUnlessBlockedFarOrOutsideItsView) {
    // sightFields is spliced into the DroidSight component and extra is appended after the droid
    // as further scene objects. Empty strings leave the sight at its defaults and the scene
    // without obstacles.
    struct Case {
        const char* name;
        std::string sightFields;
        std::string extra;
        Vec3 hero;
        bool visible;
    };
    // The line of sight runs from (0, 0.5, 0) to the hero's middle at (0, 0.85, 6), about 6.01 m,
    // so a view distance of 5 falls short. A wall at z = 3 is crossed at a height of about 0.68,
    // well inside its span from -1 to 3.
    const Case cases[] = {
        {"in plain view", "", "", Vec3(0, 0.05f, 6), true},
        {"behind a wall", "",
         R"(, {"name": "Wall", "position": [0, 1, 3], "components": [{"type": "BoxCollider", "size": [6, 4, 0.2]}]})",
         Vec3(0, 0.05f, 6), false},
        {"a trigger does not block", "",
         R"(, {"name": "Zone", "position": [0, 1, 3], "components": [{"type": "BoxCollider", "size": [6, 4, 0.2], "isTrigger": true}]})",
         Vec3(0, 0.05f, 6), true},
        {"a wall off the blocker layers does not block", R"(, "blockerLayers": ["Water"])",
         R"(, {"name": "Wall", "position": [0, 1, 3], "components": [{"type": "BoxCollider", "size": [6, 4, 0.2]}]})",
         Vec3(0, 0.05f, 6), true},
        {"beyond the view distance", R"(, "viewDistance": 5)", "", Vec3(0, 0.05f, 6), false},
        {"behind a droid that looks ahead", R"(, "fieldOfView": 90)", "", Vec3(0, 0.05f, -6), false},
        {"ahead of a droid that looks ahead", R"(, "fieldOfView": 90)", "", Vec3(0, 0.05f, 6), true},
        {"another object right in front blocks", "",
         R"(, {"name": "Shield", "position": [0, 0.5, 0.8], "components": [{"type": "BoxCollider", "size": [1, 1, 0.1]}]})",
         Vec3(0, 0.05f, 6), false},
    };
    for (const Case& c : cases) {
        // A fresh world for each row keeps obstacles and sight state from carrying over to the
        // next.
        TestWorld world(test::DroidScene(Droid("", c.sightFields) + c.extra, c.hero));
        ASSERT_TRUE(world.loaded()) << c.name;
        world.Step(1);
        EXPECT_EQ(world.Find<DroidSight>("Droid").playerVisible(), c.visible) << c.name;
    }
}

TEST_F(DroidSightTest, OwnCollidersNeverBlockButAnotherObjectsDo) {
    // The same shield as a child of the droid belongs to it and is looked through.
    const std::string droid = Droid();
    std::string withShield = droid;
    // The last "]}" in the text closes the droid's children array and then the droid, so inserting
    // before it adds a third child. Its local position puts it at (0, 0.5, 0.8) in the world,
    // exactly where the separate shield blocks the view in the table above. If Droid() ever ends
    // differently, this search must change with it.
    withShield.insert(withShield.rfind("]}"),
                      R"(, {"name": "Shield", "position": [0, 0, 0.8], "components": [{"type": "BoxCollider", "size": [1, 1, 0.1]}]})");
    TestWorld world(test::DroidScene(withShield));
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    EXPECT_TRUE(world.Find<DroidSight>("Droid").playerVisible());
}

TEST_F(DroidSightTest, ThePlayersVelocityIsItsCapsulesMotion) {
    // Also when the hero carries a kinematic body, which reports no motion of a capsule-driven hero.
    for (const std::string& heroExtra : {std::string(), std::string(R"(, {"type": "RigidBody", "isKinematic": true})")}) {
        TestWorld world(test::DroidScene(Droid(), Vec3(0.0f, 0.05f, 6.0f), heroExtra));
        ASSERT_TRUE(world.loaded());
        auto& sight = world.Find<DroidSight>("Droid");
        auto& capsule = world.Find<CharacterCapsule>("Hero");
        world.Step(1);
        EXPECT_EQ(sight.playerVelocity(), Vec3(0.0f));
        for (int i = 0; i < 5; ++i) {
            // Moving 2/60 m within a frame of 1/60 s amounts to 2 m/s. The velocity is read right
            // after the move, before the world steps on.
            capsule.Move(Vec3(2.0f / 60.0f, 0.0f, 0.0f));
            const Vec3 v = sight.playerVelocity();
            EXPECT_NEAR(v.x, 2.0f, 1e-3f) << heroExtra;
            EXPECT_NEAR(v.z, 0.0f, 1e-3f) << heroExtra;
            world.Step(1);
        }
    }
}

TEST_F(DroidSightTest, APlayerWithOnlyARigidBodyReportsTheBodysVelocity) {
    // Written out by hand because DroidScene() would add a hero with a capsule, and here the
    // tagged player must have nothing but a rigid body. Gravity is off and nothing is in the
    // ball's way, so it keeps its starting velocity.
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Ball", "tag": "Player", "position": [3, 1, 0], "components": [
            {"type": "SphereCollider", "radius": 0.5}, {"type": "RigidBody", "useGravity": false, "velocity": [0, 0, -1.5]}]}
        )" + Droid() + "]}");
    ASSERT_TRUE(world.loaded());
    world.Step(3);
    const Vec3 v = world.Find<DroidSight>("Droid").playerVelocity();
    EXPECT_NEAR(v.z, -1.5f, 1e-3f);
}

TEST_F(DroidSightTest, WithoutAPlayerNothingIsSeenAndALateOneIsFound) {
    // The floor here is a bare object without tag or collider, so there is no player to find until
    // the test tags it.
    TestWorld world(R"({"format": 1, "objects": [{"id": "floor", "name": "Floor"})" + Droid() + "]}");
    ASSERT_TRUE(world.loaded());
    auto& sight = world.Find<DroidSight>("Droid");
    world.Step(2);
    EXPECT_EQ(sight.player(), nullptr);
    EXPECT_FALSE(sight.playerVisible());
    EXPECT_EQ(sight.playerDirection(), Vec3(0.0f));
    EXPECT_EQ(sight.playerVelocity(), Vec3(0.0f));
    world.Object("Floor").SetTag("Player");  // a player appears
    // Searches may be half a second apart, which is 30 frames; one more makes sure that the next
    // one has come round.
    world.Step(31);                          // looked for at most twice a second
    EXPECT_EQ(sight.player(), &world.Object("Floor").transform());
    // The tagged object has no collider, so being visible must not depend on having one.
    EXPECT_TRUE(sight.playerVisible());
}

}  // namespace
}  // namespace hw
