/*
 * Checks how a trigger puts a character into an action, ends the action it replaces and holds the
 * character on a placement marker for half a second. A fresh world is built for each test and run
 * for one frame, so the default action is already in place when the test calls a trigger directly
 * and steps frames. Hooks write lines to the world's log, which gives the order of starts and
 * ends, while the length of the hub's tick list against a baseline shows whether a hold is
 * registered.
 */
#include "levelflow/ActionTrigger.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestWorld.h"
#include "TriggerTestScenes.h"
#include "core/GameManager.h"
#include "levelflow/HumanoidBehavior.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace hw {
namespace {

using test::Hook;
using test::Say;

// Two actions of Pip with hooks, the first with a placement marker at (3, 0, 2) turned 90°.
std::string ActionObjects() {
    // The text starts with a comma because it is spliced in after other objects of the level
    // scene, which also has to supply the object with the id "pip". Cheer has no TeleportPosition,
    // so it starts without a hold.
    return R"(,
    { "id": "marker", "name": "Marker", "position": [3, 0, 2], "rotation": [0, 90, 0] },
    { "name": "PointAtDoor", "components": [ { "type": "ActionTrigger", "ActionToPerform": "Point",
        "Behavior": { "object": "pip" }, "TeleportPosition": { "object": "marker" },
        "OnActionStart": )" + Hook(Say("start point")) + R"(, "OnActionEnd": )" + Hook(Say("end point")) + R"( } ] },
    { "name": "Cheer", "components": [ { "type": "ActionTrigger", "ActionToPerform": "Cheer",
        "Behavior": { "object": "pip" },
        "OnActionStart": )" + Hook(Say("start cheer")) + R"(, "OnActionEnd": )" + Hook(Say("end cheer")) + R"( } ] })";
}

class ActionTriggerTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        world = std::make_unique<TestWorld>(test::LevelScene(ActionObjects()));
        ASSERT_TRUE(world->loaded());
        world->Step(1);  // init pass; Pip takes its default action
        // Read after the init pass, so that entries added during start-up do not count as holds.
        baseTicks = hub().m_TickUpdate.size();
    }
    GameManager& hub() { return world->Find<GameManager>("GameManager"); }
    HumanoidBehavior& pip() { return world->Find<HumanoidBehavior>("Character"); }
    ActionTrigger& point() { return world->Find<ActionTrigger>("PointAtDoor"); }
    ActionTrigger& cheer() { return world->Find<ActionTrigger>("Cheer"); }
    Transform& pipTransform() { return world->Object("Character").transform(); }
    // The subtraction is unsigned: a list shorter than the baseline wraps to a huge number and
    // fails the comparisons instead of passing as zero.
    std::size_t holds() { return hub().m_TickUpdate.size() - baseTicks; }

    std::unique_ptr<TestWorld> world;
    std::size_t baseTicks = 0;
};

TEST_F(ActionTriggerTest, TheDefaultActionRunsBeforeTheFirstFrame) {
    EXPECT_EQ(pip().ActionPerforming, "Idle");
    EXPECT_EQ(pip().CurrentTrigger, &world->Find<ActionTrigger>("Character/Idle"));
    EXPECT_TRUE(pip().animator()->GetBool("Action"));
}

TEST_F(ActionTriggerTest, ANewActionEndsThePreviousOneFirstAndKeepsActionOn) {
    cheer().SetAction();
    point().SetAction();
    // "end point" is asked for but not expected, which proves that the second action is still
    // running.
    EXPECT_EQ(test::Said(*world, {"start cheer", "end cheer", "start point", "end point"}),
              (std::vector<std::string>{"start cheer", "end cheer", "start point"}));
    EXPECT_EQ(pip().ActionPerforming, "Point");
    EXPECT_EQ(pip().CurrentTrigger, &point());
    world->Step(1);
    StateMachine& machine = *pip().animator();
    EXPECT_TRUE(machine.GetBool("Action"));
    // After one frame the machine may still be blending into Point or may already be there, so
    // either state counts.
    EXPECT_TRUE(machine.GetNextStateInfo(0).IsName("Point") || machine.GetCurrentStateInfo(0).IsName("Point"));

    point().StopAction(false);
    EXPECT_FALSE(machine.GetBool("Action")) << "StopAction(false) lets the character leave the action";
    EXPECT_TRUE(world->log().Contains("end point"));
}

TEST_F(ActionTriggerTest, ThePlacementHoldPinsTheCharacterToTheMarkerForHalfASecondThenLetsGo) {
    const Transform& marker = world->Object("Marker").transform();
    point().SetAction();
    EXPECT_EQ(holds(), 1u);
    int pinnedFrames = 0;
    // The limit of 60 frames, twice the expected hold, ends the loop if the hold never finishes.
    while (!point().PositionSet && pinnedFrames < 60) {
        pipTransform().SetPosition({9, 0, 9});  // something else moves it between frames
        world->Step(1);
        ++pinnedFrames;
        // The frame that ends the hold is left out, since the position is only required while the
        // hold lasts.
        if (!point().PositionSet) {
            EXPECT_EQ(pipTransform().position(), marker.position()) << "frame " << pinnedFrames;
            EXPECT_NEAR(Dot(pipTransform().rotation(), marker.rotation()), 1.0f, 1e-5f);
        }
    }
    // 0.5 s times 60 frames is 30; one frame either way allows for rounding in the summed frame
    // times.
    EXPECT_NEAR(pinnedFrames, 30, 1) << "0.5 s of 1/60 s frames";
    EXPECT_EQ(holds(), 0u) << "the hold leaves the tick list when it is over";
    pipTransform().SetPosition({9, 0, 9});
    world->Step(5);
    EXPECT_EQ(pipTransform().position(), Vec3(9, 0, 9)) << "after the hold the character may move";
}

TEST_F(ActionTriggerTest, TheHoldStandsStillWhileTheTimeScaleIsZero) {
    point().SetAction();
    world->Step(5);
    const float timer = point().timer();
    hub().TimeScale(0);
    // 120 frames are four times the length of the hold, so a timer that ignored the time scale
    // would have run out here.
    world->Step(120);
    EXPECT_FLOAT_EQ(point().timer(), timer);
    EXPECT_FALSE(point().PositionSet);
    EXPECT_EQ(pipTransform().position(), world->Object("Marker").transform().position());
    hub().TimeScale(1);
    world->Step(40);
    EXPECT_TRUE(point().PositionSet);
}

TEST_F(ActionTriggerTest, SettingTheActionAgainDuringTheHoldRestartsItWithOneTickEntry) {
    point().SetAction();
    world->Step(20);
    point().SetAction();
    EXPECT_EQ(holds(), 1u) << "one entry, not two";
    EXPECT_FLOAT_EQ(point().timer(), 0.0f);
    // 20 + 25 = 45 frames since the first call would be past the 30 of a hold, so an unset flag
    // proves that the timer restarted; 10 more make 35 since the second call.
    world->Step(25);
    EXPECT_FALSE(point().PositionSet) << "the restarted hold lasts another half second";
    world->Step(10);
    EXPECT_TRUE(point().PositionSet);
    EXPECT_EQ(holds(), 0u);
}

TEST_F(ActionTriggerTest, ATriggerDestroyedDuringItsHoldLeavesTheTickList) {
    point().SetAction();
    world->Step(3);
    Destroy(world->Object("PointAtDoor"));
    world->Step(1);
    EXPECT_EQ(holds(), 0u);
    world->Step(40);  // nothing ticks a dead trigger
    EXPECT_EQ(holds(), 0u);
}

TEST_F(ActionTriggerTest, AReplacedActionStopsPinningTheCharacterToItsMarker) {
    point().SetAction();
    world->Step(5);
    cheer().SetAction();
    // Only 5 of the hold's 30 frames have passed, so a hold that outlived its action would pull
    // the character back within the next two frames.
    pipTransform().SetPosition({-4, 0, 1});
    world->Step(2);
    EXPECT_EQ(pipTransform().position(), Vec3(-4, 0, 1));
    EXPECT_EQ(holds(), 0u);
}

TEST_F(ActionTriggerTest, StopDialoguesSwitchesActionOffWithoutAHook) {
    cheer().SetAction();
    // Cleared after the start, so the log holds only what the stop itself writes.
    world->log().Clear();
    cheer().Stop_Dialogues();
    EXPECT_FALSE(pip().animator()->GetBool("Action"));
    EXPECT_FALSE(world->log().Contains("end cheer"));
}

}  // namespace
}  // namespace hw
