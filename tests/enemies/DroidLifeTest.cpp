/*
 * Follows a droid from waking to the removal of its wreck: when damage counts, how a killing blow
 * swaps the droid for debris, and how the debris burns, fades and goes. Tests build their world
 * from the Droid text and call Wake before Kill, because a blow has no effect until the brain is
 * ready. Times for the wreck count in sixtieths of a second from the kill. DroidDestroyer's phase
 * tells the stage: 0 before the burn, 1 burning, 2 fading, 3 faded, 4 finished. The last test
 * covers how an attack behaviour finds its brain, and through it the player, body and motor.
 */
#include <gtest/gtest.h>

#include "platform/droids/DroidTestKit.h"
#include "enemies/AIBehaviour.h"
#include "enemies/DroidDestroyer.h"
#include "enemies/DroidHealth.h"
#include "platform/droids/DroidBrain.h"
#include "platform/droids/DroidSight.h"
#include "platform/droids/FreeMovementMotor.h"
#include "platform/engine/SceneObject.h"
#include "platform/physics/CharacterCapsule.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/RigidBody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace hw {
namespace {

// A droid standing at (2, 0, 3) turned 45 degrees, drifting and spinning, with 10 health, the droid
// animator and an attack (an AIBehaviour) that starts disabled. Its Arm is posed unlike the debris'.
std::string Droid(const std::string& debris = test::Fixture("debris.json")) {
    // An empty path becomes JSON null, a droid without a debris template, rather than an empty
    // string. The text begins with a comma because it is appended to other scene objects, and
    // spotWhenSeen is off because the tests wake the droid themselves through Activate.
    return R"(, {"id": "droid", "name": "Droid", "position": [2, 0, 3], "rotation": [0, 45, 0], "components": [
        {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]},
        {"type": "RigidBody", "useGravity": false, "velocity": [1, 0, 0], "angularVelocity": [0, 2, 0]},
        {"type": "DroidHealth", "maxHealth": 10, "health": 10, "debris": )" +
           (debris.empty() ? std::string("null") : "\"" + debris + "\"") + R"(},
        {"type": "DroidBrain", "spotWhenSeen": false, "onSpottedBehaviour": {"object": "attack", "component": "AIBehaviour"}},
        {"type": "DroidSight"}, {"type": "FreeMovementMotor"},
        {"type": "StateMachine", "controller": "animators/droid.json"}],
      "children": [
        {"name": "Body", "position": [0, 0.4, 0], "children": [
            {"name": "Arm", "position": [0.7, 0.1, 0], "rotation": [0, 0, 30]}]},
        {"id": "attack", "name": "Attack", "components": [{"type": "AIBehaviour", "enabled": false}]}]})";
}

DamageInfo Blow(float amount) {
    DamageInfo info;
    info.type = DamageType::Bullet;
    info.amount = amount;
    info.direction = Vec3(0.0f, 0.0f, 1.0f);
    return info;
}

class DroidLifeTest : public ::testing::Test {
protected:
    void SetUp() override { test::RegisterDroidTestTypes(); }

    /// Wakes the droid and waits until its brain is ready.
    static void Wake(TestWorld& world) {
        // Forty steps, about 0.67 s, outlast the waking; ten are too few, as the first test shows.
        // A failed ASSERT leaves only this helper, so the calling test runs on.
        world.Find<DroidBrain>("Droid").Activate();
        world.Step(40);
        ASSERT_TRUE(world.Find<DroidBrain>("Droid").IsReady());
    }
    /// Kills the droid; the debris made for it.
    static SceneObject* Kill(TestWorld& world) {
        // 100 damage exceeds the 10 health, and the debris exists as soon as OnDamage returns,
        // without a step. The lookup goes by name, so a wreck that is not called Debris is not
        // found here.
        world.Find<DroidHealth>("Droid").OnDamage(Blow(100.0f));
        return world.FindObject("Debris");
    }
};

TEST_F(DroidLifeTest, BlowsCountOnlyOnceTheBrainIsReady) {
    TestWorld world(test::DroidScene(Droid(), Vec3(0.0f, 0.05f, -20.0f)));
    ASSERT_TRUE(world.loaded());
    auto& health = world.Find<DroidHealth>("Droid");
    auto& brain = world.Find<DroidBrain>("Droid");
    auto& attack = world.Find<AIBehaviour>("Droid/Attack");
    world.Step(1);
    health.OnDamage(Blow(3.0f));  // asleep
    EXPECT_EQ(health.health, 10.0f);
    EXPECT_FALSE(brain.IsActive()) << "a blow while asleep does not wake the droid";
    EXPECT_FALSE(attack.enabled());
    brain.Activate();
    // Ten steps in, the brain has been activated but is not ready, so the next blow is still
    // ignored.
    world.Step(10);  // waking up
    health.OnDamage(Blow(3.0f));
    EXPECT_EQ(health.health, 10.0f);
    world.Step(30);
    health.OnDamage(Blow(3.0f));
    EXPECT_EQ(health.health, 7.0f);
    EXPECT_EQ(health.ai(), &brain);
}

TEST_F(DroidLifeTest, AHitTheDroidSurvivesAlertsItAKillingHitDoesNot) {
    struct Case {
        const char* name;
        float amount;
        bool alerted;
    };
    // Of 10 health, a blow of 4 leaves 6, while a blow of 10 takes exactly all of it; landing
    // right on the limit already kills and raises no alert.
    const Case cases[] = {{"a survivable hit", 4.0f, true}, {"a killing hit", 10.0f, false}};
    for (const Case& c : cases) {
        TestWorld world(test::DroidScene(Droid(), Vec3(0.0f, 0.05f, -20.0f)));
        auto& brain = world.Find<DroidBrain>("Droid");
        Wake(world);
        brain.Deactivate();  // still in its active state for this frame, but no longer active
        ASSERT_TRUE(brain.IsReady());
        world.Find<DroidHealth>("Droid").OnDamage(Blow(c.amount));
        EXPECT_EQ(brain.IsActive(), c.alerted) << c.name;
        EXPECT_EQ(world.Find<AIBehaviour>("Droid/Attack").enabled(), c.alerted) << c.name;
    }
}

TEST_F(DroidLifeTest, DeathSwapsTheDroidForDebrisInItsPoseAndMotion) {
    TestWorld world(test::DroidScene(Droid(), Vec3(0.0f, 0.05f, -20.0f)));
    world.Find<FreeMovementMotor>("Droid").SetEnabled(false);  // let it drift and spin as authored
    Wake(world);
    SceneObject& droid = world.Object("Droid");
    // Pose and motion are copied out before the kill. No step runs between the copy and the
    // checks, so the debris has had no time to move away from them.
    const Vec3 place = droid.transform().position();
    const Quat turn = droid.transform().rotation();
    const Transform& arm = *droid.transform().Find("Body/Arm");
    const Vec3 armAt = arm.position();
    const Quat armTurn = arm.rotation();
    const Vec3 velocity = droid.GetComponent<RigidBody>()->velocity;
    const Vec3 spin = droid.GetComponent<RigidBody>()->angularVelocity;
    // Guards against a hollow pass: a droid at rest would match debris at rest even if no motion
    // was handed over.
    ASSERT_GT(velocity.x, 0.5f);
    ASSERT_GT(spin.y, 1.5f);
    SceneObject* debris = Kill(world);
    ASSERT_NE(debris, nullptr);
    EXPECT_TRUE(world.Find<DroidHealth>("Droid").dead);
    EXPECT_FALSE(droid.activeSelf()) << "the droid is deactivated, not destroyed";
    EXPECT_FALSE(droid.destroyed());
    EXPECT_TRUE(debris->activeSelf());
    EXPECT_LT(Distance(debris->transform().position(), place), 1e-4f);
    EXPECT_LT(Angle(debris->transform().rotation(), turn), 0.01f);
    const Transform& debrisArm = *debris->transform().Find("Body/Arm");
    EXPECT_LT(Distance(debrisArm.position(), armAt), 1e-4f) << "namesakes take the droid's pose";
    EXPECT_LT(Angle(debrisArm.rotation(), armTurn), 0.01f);
    // The droid has no Antenna, so there is no pose to copy onto this one; the Arm exists under
    // the same path in both and takes the droid's pose.
    const Transform& antenna = *debris->transform().Find("Body/Antenna");
    EXPECT_LT(Distance(antenna.localPosition(), Vec3(0.0f, 0.6f, 0.0f)), 1e-4f) << "the rest keep the template's";
    const RigidBody& body = *debris->GetComponent<RigidBody>();
    EXPECT_EQ(body.velocity, velocity);
    EXPECT_EQ(body.angularVelocity, spin);
}

TEST_F(DroidLifeTest, ADroidWithoutUsableDebrisJustDisappears) {
    struct Case {
        const char* name;
        std::string debris;
        const char* line;
        const char* left;
    };
    // `left` names an object that must remain in the scene. A template without a DroidDestroyer is
    // still placed and stays; with no template there is nothing to look for, hence null.
    const Case cases[] = {
        {"no debris", "", "no debris template; the droid just disappears", nullptr},
        {"debris without a destroyer", test::Fixture("no_destroyer.json"), "has no DroidDestroyer", "Wreck"},
    };
    for (const Case& c : cases) {
        TestWorld world(test::DroidScene(Droid(c.debris), Vec3(0.0f, 0.05f, -20.0f)));
        ASSERT_TRUE(world.loaded()) << c.name;
        Wake(world);
        Kill(world);
        world.Step(1);
        EXPECT_FALSE(world.Object("Droid").activeSelf()) << c.name;
        EXPECT_EQ(test::LinesWith(world.log(), c.line), 1) << c.name;
        if (c.left) {
            EXPECT_NE(world.FindObject(c.left), nullptr) << c.name;
        }
    }
}

TEST_F(DroidLifeTest, TheDebrisBurnsFadesAndGoesInEightSeconds) {
    TestWorld world(test::DroidScene(Droid(), Vec3(0.0f, 0.05f, -20.0f)));
    Wake(world);
    SceneObject* debris = Kill(world);
    ASSERT_NE(debris, nullptr);
    const Ref<SceneObject> remains(debris);
    auto& destroyer = *debris->GetComponent<DroidDestroyer>();
    auto& body = *debris->GetComponent<RigidBody>();
    auto& shell = *debris->transform().Find("Body")->sceneObject().GetComponent<MeshRenderer>();
    auto& arm = *debris->transform().Find("Body/Arm")->sceneObject().GetComponent<MeshRenderer>();
    // Kept from before the burn, to prove later that burning changes a copy and leaves the shared
    // asset at level 0.
    const std::shared_ptr<Material> authored = shell.sharedMaterial();

    world.Step(55);
    EXPECT_EQ(destroyer.phase(), 0);
    EXPECT_TRUE(body.isKinematic);
    EXPECT_FALSE(world.Object("Debris/FX").activeSelf());
    world.Step(10);  // past the first second: burning
    EXPECT_EQ(destroyer.phase(), 1);
    EXPECT_FALSE(body.isKinematic);
    EXPECT_TRUE(world.Object("Debris/FX").activeSelf());
    ASSERT_NE(destroyer.material, nullptr);
    EXPECT_NE(destroyer.material, authored) << "a private copy";
    EXPECT_EQ(shell.sharedMaterial(), destroyer.material);
    EXPECT_EQ(arm.sharedMaterial(), destroyer.material) << "one material for every renderer";
    // Frame 65 is 5 frames past the first second, and the level rises by 0.5 per second: 5 / 60 x
    // 0.5 = 5 / 120, about 0.042.
    EXPECT_NEAR(destroyer.material->GetFloat("_BurnLevel"), 5.0f / 120.0f, 0.01f);
    EXPECT_EQ(authored->GetFloat("_BurnLevel"), 0.0f) << "the asset is untouched";

    world.Step(110);  // 2.75 s: 1.75 s of the 2 s burn
    EXPECT_EQ(destroyer.phase(), 1);
    EXPECT_TRUE(world.Object("Debris/Armor").activeSelf());
    // Frame 185 is 3.08 s. The burn began at 1 s and needs 1 / 0.5 = 2 s, so it ended at 3 s and
    // the fade has begun.
    world.Step(10);  // the burn is done: 0.5 per second from 0
    EXPECT_EQ(destroyer.phase(), 2);
    EXPECT_GE(destroyer.material->GetFloat("_BurnLevel"), 1.0f);
    // Armor may be destroyed or only inactive; both pass. The lookup comes first so that a missing
    // object is not dereferenced.
    EXPECT_FALSE(world.FindObject("Debris/Armor") && world.FindObject("Debris/Armor")->activeSelf());
    EXPECT_TRUE(world.Object("Debris/Embers").activeSelf());
    const std::shared_ptr<Material> fade = shell.sharedMaterial();
    EXPECT_NE(fade, destroyer.material);
    EXPECT_NE(fade, destroyer.burnMaterial) << "a copy of the fade material";
    EXPECT_EQ(arm.sharedMaterial(), fade);
    EXPECT_EQ(debris->GetComponentInChildren<Joint>(true), nullptr);
    EXPECT_EQ(debris->GetComponentInChildren<RigidBody>(true), nullptr);
    EXPECT_EQ(debris->GetComponentInChildren<Collider>(true), nullptr);

    world.Step(230);  // 6.75 s: most of the 4 s fade
    EXPECT_EQ(destroyer.phase(), 2);
    EXPECT_GT(fade->GetFloat("_Visibility"), 0.0f);
    EXPECT_EQ(destroyer.burnMaterial->GetFloat("_Visibility"), 1.0f);
    // Frame 430 is 7.17 s, past the end of a fade that runs from 3 s to 7 s. The faded debris then
    // stays in the scene until 8 s.
    world.Step(15);
    EXPECT_EQ(destroyer.phase(), 3);
    EXPECT_LE(fade->GetFloat("_Visibility"), 0.0f);
    world.Step(45);  // 7.92 s
    EXPECT_TRUE(remains);
    world.Step(10);  // 8.08 s
    EXPECT_FALSE(remains);
}

TEST_F(DroidLifeTest, DebrisMeantToStayIsOnlyDeactivatedAtTheEnd) {
    TestWorld world(test::DroidScene(Droid(), Vec3(0.0f, 0.05f, -20.0f)));
    Wake(world);
    SceneObject* debris = Kill(world);
    debris->GetComponent<DroidDestroyer>()->deactivateOnly = true;
    const Ref<SceneObject> remains(debris);
    // 500 / 60 = 8.33 s, past the eight seconds after which the debris would otherwise be
    // destroyed.
    world.Step(500);
    ASSERT_TRUE(remains);
    EXPECT_FALSE(remains->activeSelf());
    EXPECT_EQ(remains->GetComponent<DroidDestroyer>()->phase(), 4);
}

TEST_F(DroidLifeTest, TheHeroWalkingOutOfTheDebrisRemovesItAtOnce) {
    // The hero stands inside the debris' 3 m trigger: the remains' own teardown is no exit of his.
    {
        // The hero is 1.5 m from the droid at (2, 0, 3). After the 200 steps below, 3.33 s, the
        // burn is over and the colliders are gone.
        TestWorld world(test::DroidScene(Droid(), Vec3(2.0f, 0.05f, 4.5f)));
        Wake(world);
        const Ref<SceneObject> remains(Kill(world));
        world.Step(200);
        ASSERT_TRUE(remains) << "its colliders went at 3 s with the hero still inside";
        EXPECT_EQ(remains->GetComponent<DroidDestroyer>()->phase(), 2);
    }
    {
        TestWorld world(test::DroidScene(Droid(), Vec3(2.0f, 0.05f, 4.5f)));
        Wake(world);
        const Ref<SceneObject> remains(Kill(world));
        world.Step(100);  // burning
        ASSERT_TRUE(remains);
        // 100 steps are 1.67 s, so the trigger still exists. This puts the hero about 25 m off,
        // and two steps are enough to remove debris that would have lasted until 8 s.
        world.Object("Hero").transform().SetPosition(Vec3(20.0f, 0.05f, 20.0f));
        world.Step(2);
        EXPECT_FALSE(remains);
    }
}

TEST_F(DroidLifeTest, BehavioursReachTheirBrainThroughTheirParent) {
    // Stray sits at the top level of the scene with no droid above it, the case where the search
    // for a brain finds nothing.
    TestWorld world(test::DroidScene(Droid() + R"(, {"name": "Stray", "components": [{"type": "AIBehaviour"}]})"));
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    auto& attack = world.Find<AIBehaviour>("Droid/Attack");
    SceneObject& droid = world.Object("Droid");
    EXPECT_EQ(attack.ai(), droid.GetComponent<DroidBrain>());
    // `_ai` is read directly, past the accessor, to show that ai() stored what it found.
    EXPECT_EQ(attack._ai.get(), droid.GetComponent<DroidBrain>()) << "kept";
    EXPECT_EQ(attack.player(), &world.Object("Hero").transform());
    EXPECT_EQ(attack.character(), &droid.transform());
    EXPECT_EQ(attack.motor(), droid.GetComponent<FreeMovementMotor>());
    EXPECT_EQ(attack.weapon(), nullptr);

    auto& stray = world.Find<AIBehaviour>("Stray");
    EXPECT_EQ(stray.ai(), nullptr);
    EXPECT_EQ(stray.motor(), nullptr);
    EXPECT_EQ(stray.player(), nullptr);
    // Three accessors ran into the missing brain, yet the complaint is logged once.
    EXPECT_EQ(test::LinesWith(world.log(), "AIBehaviour AIBehaviour on Stray: no DroidBrain"), 1);
}

}  // namespace
}  // namespace hw
