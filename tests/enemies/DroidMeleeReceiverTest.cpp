/*
 * Checks the path of a staff strike into a droid: the MeleeWeapon's message goes to the
 * DamageReceiver on the droid, and DroidMeleeReceiver turns it into damage to DroidHealth. The
 * DamageReceiver's own hit points must stay full, so that health alone decides when the droid
 * falls. The tests deliver strikes by calling ApplyDamage directly, after SetOwner has named the
 * wielder. A strike counts only while the brain is ready.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "enemies/DroidHealth.h"
#include "platform/animation/StateMachine.h"
#include "platform/droids/DroidBrain.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"
#include "player/MeleeWeapon.h"

namespace hw {
namespace {

// A droid whose brain has no state machine (ready while active) with the doorway a staff strikes,
// and a wielder standing two metres to its west with a melee weapon.
constexpr const char* kScene = R"({"format": 1, "name": "Strike", "objects": [
  {"id": "droid", "name": "Droid", "layer": "Enemy", "components": [
     {"type": "BoxCollider", "size": [1, 1, 1], "center": [0, 0.5, 0]},
     {"type": "DroidBrain"}, {"type": "DroidHealth"},
     {"type": "DamageReceiver", "maxHitPoints": 1000, "invulnerabilityTime": 0,
      "messageReceivers": [{"object": "droid", "component": "DroidMeleeReceiver"}]},
     {"type": "DroidMeleeReceiver", "damagePerHit": 35}]},
  {"name": "Wielder", "position": [-2, 0, 0], "children": [
     {"name": "Staff", "components": [{"type": "MeleeWeapon", "damage": 1}]}]}]})";

TEST(DroidMeleeReceiver, AStaffStrikeBecomesAMeleeBlowAndTheDoorwayNeverWearsOut) {
    TestWorld w(kScene);
    ASSERT_TRUE(w.loaded());
    w.Step(1);
    auto& health = w.Find<DroidHealth>("Droid");
    auto& doorway = w.Find<DamageReceiver>("Droid");
    auto& staff = w.Find<MeleeWeapon>("Wielder/Staff");
    staff.SetOwner(&w.Object("Wielder"));

    doorway.ApplyDamage(staff.Message());
    EXPECT_FLOAT_EQ(health.health, 100.0f) << "a droid that is not awake shrugs the strike off";
    EXPECT_EQ(doorway.currentHitPoints, 1000);

    w.Find<DroidBrain>("Droid").Activate();
    // Health goes 100, 65, 30 and then 0: the last 35 is more than what is left, and health stops
    // at zero.
    for (int strike = 1; strike <= 3; ++strike) {
        w.Step(1);  // the doorway's invulnerability of 0 s ends at the next frame
        doorway.ApplyDamage(staff.Message());
        EXPECT_EQ(doorway.currentHitPoints, 1000) << "strike " << strike;
    }
    EXPECT_TRUE(health.dead) << "three strikes of 35 take 100 health";
    EXPECT_FLOAT_EQ(health.health, 0.0f);
}

TEST(DroidMeleeReceiver, TheBlowTravelsFromTheStrikerIntoTheDroid) {
    // With the wheeled droid's state machine the blow's direction reaches the hurt parameters.
    std::string scene = kScene;
    // If this text no longer occurred in kScene, find would return npos and replace would throw
    // std::out_of_range, so the test cannot run on an unchanged scene unnoticed.
    const std::string brain = R"({"type": "DroidBrain"})";
    scene.replace(scene.find(brain), brain.size(),
                  R"({"type": "StateMachine", "controller": "animators/droid_wheeler.json"}, {"type": "DroidBrain"})");
    TestWorld w(scene);
    ASSERT_TRUE(w.loaded());
    w.Find<DroidBrain>("Droid").Activate();
    // With a state machine the brain first has to pass through its waking, unlike in the test
    // above, where activating it was enough.
    w.Step(60);
    ASSERT_TRUE(w.Find<DroidBrain>("Droid").IsReady());
    auto& staff = w.Find<MeleeWeapon>("Wielder/Staff");
    staff.SetOwner(&w.Object("Wielder"));
    w.Find<DamageReceiver>("Droid").ApplyDamage(staff.Message());
    auto& machine = w.Find<StateMachine>("Droid");
    // The wielder at x = -2 and the droid at the origin give an offset of (2, 0, 0), or (1, 0, 0)
    // as a unit vector.
    EXPECT_NEAR(machine.GetFloat("damageDirX"), 1.0f, 1e-5f) << "from the west, going east";
    EXPECT_NEAR(machine.GetFloat("damageDirY"), 0.0f, 1e-5f);
    EXPECT_FLOAT_EQ(w.Find<DroidHealth>("Droid").health, 65.0f);
}

}  // namespace
}  // namespace hw
