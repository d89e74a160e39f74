#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "levelkit/GameplayLevel.h"
#include "TestWorld.h"
#include "autopilot/AutopilotRoute.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Transform.h"
#include "platform/kit/DamageReceiver.h"

namespace hw {
namespace {

using test::LoadLevel;

const std::string kWoods = "Activities/Whisper_Woods/";
const std::string kQuarry = "Activities/Clockwork_Quarry/";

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

// The quarry's moving platforms rest at each lip on every trip, and the route's waits for them
// name those resting places: over two whole trips, each platform a "WaitForPlatform" step names
// comes to rest within the step's distance of its point at least twice, for 2.2 s or more each
// time, and nowhere near it does it stand still for less (a wait the autopilot could take for a
// stop while the platform is only slowing down).
TEST(WoodsAndQuarry, TheRoutesPlatformWaitsNameWhereTheQuarryPlatformsRest) {
    TestWorld world;
    ASSERT_TRUE(LoadLevel(world, 2));
    const AutopilotRoute& route = world.Find<AutopilotRoute>(kQuarry + "Route");
    struct Wait {
        Transform* platform;
        Vec3 point;
        float within;
        int spell = 0;  // frames at rest there so far
        std::vector<int> spells;
    };
    std::vector<Wait> waits;
    for (const RouteStep& step : route.steps) {
        if (step.action != RouteAction::WaitForPlatform) continue;
        SceneObject* platform = route.FindInLevel(step.target);
        ASSERT_NE(platform, nullptr) << step.target;
        const Vec3 point = world.Object(kQuarry.substr(0, kQuarry.size() - 1)).transform().TransformPoint(step.offset);
        waits.push_back({&platform->transform(), point, step.stopDistance, 0, {}});
    }
    ASSERT_EQ(waits.size(), 4u) << "near and far lip of both platforms";
    std::vector<Vec3> last;
    for (const Wait& w : waits) last.push_back(w.platform->position());
    for (int frame = 0; frame < 60 * 28; ++frame) {
        world.Step(1);
        for (std::size_t i = 0; i < waits.size(); ++i) {
            Wait& w = waits[i];
            const Vec3 at = w.platform->position();
            const bool still = Distance(at, last[i]) < 1e-4f;
            last[i] = at;
            const Vec3 gap = at - w.point;
            if (std::sqrt(gap.x * gap.x + gap.z * gap.z) <= w.within && still) {
                ++w.spell;
            } else if (w.spell > 0) {
                w.spells.push_back(w.spell);
                w.spell = 0;
            }
        }
    }
    for (const Wait& w : waits) {
        SCOPED_TRACE(w.platform->sceneObject().name() + " at z " + std::to_string(w.point.z));
        ASSERT_GE(w.spells.size(), 2u);
        for (int frames : w.spells) EXPECT_GE(frames, 132);
    }
}

}  // namespace
}  // namespace hw
