#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"

namespace hw {
namespace {

const std::string kWoods = "Activities/Whisper_Woods/";
const std::string kQuarry = "Activities/Clockwork_Quarry/";

bool LoadLevel(TestWorld& world, int level) {
    world.prefs().SetInt("Activity", level);
    world.prefs().SetInt("Jump_Tutorial", 1);
    if (!world.Load(HW_SOURCE_DIR "/content/scenes/Gameplay.json")) return false;
    world.Step(3);
    return true;
}

/// The bridge's tilt about x: 90 stands it up on Moss's side, 0 lays it over the ravine.
float BridgeTilt(TestWorld& world) {
    return world.Object(kWoods + "Layout/Bridge").transform().localEulerAngles().x;
}

// Whisper Woods: the hero standing on the bridge switch does nothing (the crate is the puzzle);
// the crate on it swings the bridge down over the ravine and then opens the way to Moss.
TEST(WoodsAndQuarry, TheWoodsSwitchAnswersTheCrateAndLowersTheBridge) {
    TestWorld world;
    ASSERT_TRUE(LoadLevel(world, 1));
    world.Step(420);  // the opening cutscene and the level's start delay
    const Vec3 plate = world.Object(kWoods + "Layout/BridgeSwitch").transform().position();
    SceneObject& goal = world.Object(kWoods + "Layout/Goal/GoalZone");
    EXPECT_NEAR(BridgeTilt(world), 90.0f, 0.5f);

    Transform& hero = world.Object("Main_Player").transform();
    hero.SetPositionAndRotation(plate + Vec3(0.0f, 0.1f, 0.0f), Euler(0.0f, 0.0f, 0.0f));
    world.Step(120);
    EXPECT_NEAR(BridgeTilt(world), 90.0f, 0.5f) << "the hero alone does not press it";
    EXPECT_FALSE(goal.activeSelf());

    hero.SetPositionAndRotation(plate + Vec3(3.0f, 0.1f, -3.0f), Euler(0.0f, 0.0f, 0.0f));
    world.Object(kWoods + "Layout/Crate").transform().SetPosition(plate + Vec3(0.0f, 1.0f, 0.0f));
    world.Step(480);  // the bridge shot: the start hook lowers it, the end opens the goal
    EXPECT_NEAR(BridgeTilt(world), 0.0f, 0.5f);
    EXPECT_TRUE(goal.activeSelf());
    // The deck now spans the ravine, level with both sides.
    const Vec3 deck = world.Object(kWoods + "Layout/Bridge/Deck").transform().position();
    EXPECT_NEAR(deck.y, -0.15f, 0.05f);
    EXPECT_NEAR(deck.z, 62.0f, 0.1f);
}

// Clockwork Quarry: each switch lights its own lamp over the lift door; only both together, in
// either order, play the door's cutscene, which sinks the door and opens the way up the lift.
TEST(WoodsAndQuarry, TheQuarryDoorOpensOnlyWhenBothSwitchesAreStruck) {
    struct Case {
        std::vector<char> struck;
        bool opens;
    };
    const Case cases[] = {{{'A', 'B'}, true}, {{'B', 'A'}, true}, {{'A'}, false}, {{'B'}, false}};
    for (const Case& c : cases) {
        const std::string order(c.struck.begin(), c.struck.end());
        TestWorld world;
        ASSERT_TRUE(LoadLevel(world, 2));
        world.Step(60);
        for (char s : c.struck) {
            const std::string ferry = std::string("Layout/Ferry_") + s;
            DamageMessage blow;
            blow.amount = 1;
            world.Find<DamageReceiver>(kQuarry + ferry + "/Switch_" + s + "/Knob").ApplyDamage(blow);
            world.Step(30);
            EXPECT_TRUE(world.Object(kQuarry + "Layout/DoorLamp_" + s).activeSelf()) << order;
        }
        world.Step(360);  // the cutscene lasts 4.5 s
        const float doorY = world.Object(kQuarry + "Layout/LiftDoor").transform().localPosition().y;
        const bool played = world.log().Contains("Cutscene Start: DoorCutscene");
        EXPECT_EQ(played, c.opens) << order;
        EXPECT_EQ(world.Object(kQuarry + "Layout/Goal/GoalZone").activeSelf(), c.opens) << order;
        EXPECT_EQ(world.Object(kQuarry + "Layout/LiftLampLit").activeSelf(), c.opens) << order;
        if (c.opens)
            EXPECT_LT(doorY, -2.0f) << order << ": sunk into the ground";
        else
            EXPECT_NEAR(doorY, 2.1f, 0.01f) << order << ": still shut";
    }
}

// The quarry's moving platforms wait at each lip, and their markers (which the autopilot's route
// waits on) are on only while they wait there: over two whole trips, the deck is at the near lip
// whenever "AtNear" is on and at the far lip whenever "AtFar" is on, and each is on for a while.
TEST(WoodsAndQuarry, TheQuarryPlatformsAreAtTheLipWheneverTheirMarkerSaysSo) {
    TestWorld world;
    ASSERT_TRUE(LoadLevel(world, 2));
    for (const char* ferry : {"Ferry_A", "Ferry_B"}) {
        SCOPED_TRACE(ferry);
        const std::string path = kQuarry + "Layout/" + ferry;
        SceneObject& near = world.Object(path + "_AtNear");
        SceneObject& far = world.Object(path + "_AtFar");
        const float nearZ = near.transform().position().z;
        const float farZ = far.transform().position().z;
        Transform& deck = world.Object(path).transform();
        int nearFrames = 0, farFrames = 0;
        for (int frame = 0; frame < 60 * 28; ++frame) {
            world.Step(1);
            const float z = deck.position().z;
            EXPECT_FALSE(near.activeSelf() && far.activeSelf());
            if (near.activeSelf()) {
                ++nearFrames;
                ASSERT_NEAR(z, nearZ, 0.05f) << "frame " << frame;
            }
            if (far.activeSelf()) {
                ++farFrames;
                ASSERT_NEAR(z, farZ, 0.05f) << "frame " << frame;
            }
        }
        // Two trips each way in 28 s, each wait showing its marker for 2.2 s.
        EXPECT_GE(nearFrames, 2 * 120);
        EXPECT_GE(farFrames, 2 * 120);
    }
}

}  // namespace
}  // namespace hw
