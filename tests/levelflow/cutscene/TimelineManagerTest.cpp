#include <gtest/gtest.h>

#include <fstream>

#include "CutsceneTestSupport.h"
#include "common/FocusHolds.h"
#include "core/GameManager.h"
#include "levelflow/LevelflowTestSupport.h"
#include "levelflow/TimelineTriggerZone.h"
#include "levelflow/cutscene/TimelineController.h"
#include "levelflow/cutscene/TimelineEvents.h"
#include "levelflow/cutscene/TimelineManager.h"
#include "platform/engine/Time.h"
#include "platform/physics/Collider.h"
#include "platform/ui/Button.h"
#include "platform/ui/PanelGroup.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {

using Json = nlohmann::json;
using test::Bind;
using test::Clip;
using test::Sequence;
using test::Track;

/// The level-flow fixture (hub, hero, HUD, activities) with a cutscene manager on a player, a skip
/// button and two cutscene objects; `Custscens` lists the sequences given.
class TimelineManagerTest : public ::testing::Test {
protected:
    void Build(const std::vector<double>& durations, bool skipAble = true,
               const Json& extraObjects = Json::array()) {
        Json custscens = Json::array();
        for (std::size_t i = 0; i < durations.size(); ++i) {
            // Each cutscene shows its object for its whole length.
            const Json seq = Sequence(durations[i], Track("Activation", Clip(0, durations[i]), "cut"));
            custscens.push_back(test::WriteSequence(world, "level" + std::to_string(i), seq));
        }
        std::ifstream in(HW_SOURCE_DIR "/tests/levelflow/fixtures/hud_level.json");
        Json scene = Json::parse(in);
        scene["objects"].push_back(
            {{"id", "skip"}, {"name", "Skip"}, {"components", {{{"type", "Button"}}}}});
        scene["objects"].push_back({{"id", "cut"},
                                    {"name", "Cut"},
                                    {"active", false},
                                    {"components", {{{"type", "TimelineEvents"}, {"SkipAble", skipAble}}}}});
        scene["objects"].push_back({{"id", "timelines"},
                                    {"name", "Timelines"},
                                    {"components",
                                     {{{"type", "SequencePlayer"}, {"bindings", {Bind("cut", "cut")}}},
                                      {{"type", "TimelineManager"},
                                       {"SkipButton", {{"object", "skip"}}},
                                       {"sequencePlayer", {{"object", "timelines"}}},
                                       {"Custscens", custscens}}}}});
        for (const Json& o : extraObjects) scene["objects"].push_back(o);
        ASSERT_TRUE(world.Load(scene.dump()));
        world.Step(2);
    }
    TimelineManager& Manager() { return world.Find<TimelineManager>("Timelines"); }
    SequencePlayer& Player() { return world.Find<SequencePlayer>("Timelines"); }
    bool ControlsOn() { return GameManager::Instance()->controller()->canControl(); }
    float ControlsAlpha() { return test::Hud(world).ControlsGroup->alpha; }
    bool SkipShown() { return world.Object("Skip").activeSelf(); }
    void TearDown() override { Time::SetTimeScale(1.0f); }
    TestWorld world;
};

TEST_F(TimelineManagerTest, AnIndexPastTheListPlaysTheLastCutscene) {
    Build({12, 3});
    Manager().PlayFromTimelines(Cutscene::Level3);
    EXPECT_TRUE(Player().isPlaying());
    EXPECT_DOUBLE_EQ(Player().duration(), 3.0);
}

TEST_F(TimelineManagerTest, ARunningCutsceneTakesTheControlsShowsTheSkipButtonAndGivesThemBack) {
    Build({4});
    ASSERT_FALSE(SkipShown());  // Init hides it
    ASSERT_TRUE(ControlsOn());
    Manager().PlayFromTimelines(Cutscene::Level1);
    world.Step(1);
    EXPECT_TRUE(world.Object("Cut").activeSelf());
    EXPECT_TRUE(SkipShown());
    EXPECT_FALSE(ControlsOn());
    world.Step(61);
    EXPECT_FLOAT_EQ(ControlsAlpha(), 0.0f);  // faded out within a second of game time
    EXPECT_TRUE(world.log().Contains("Cutscene Start: Cut"));
    world.Step(60 * 3);
    EXPECT_FALSE(Player().hasGraph());
    EXPECT_FALSE(world.Object("Cut").activeSelf());
    EXPECT_TRUE(world.log().Contains("Cutscene End: Cut"));
    EXPECT_FALSE(SkipShown());
    EXPECT_TRUE(ControlsOn());
    world.Step(61);
    EXPECT_FLOAT_EQ(ControlsAlpha(), 1.0f);
}

TEST_F(TimelineManagerTest, TheSkipButtonSkipsToJustBeforeTheEndAndTheLastMomentsPlay) {
    Build({12});
    Manager().PlayFromTimelines(Cutscene::Level1);
    world.Step(60);
    world.Find<Button>("Skip").Click();
    EXPECT_DOUBLE_EQ(Player().time(), 12.0 - static_cast<double>(0.1f));
    EXPECT_TRUE(world.Object("Cut").activeSelf());
    world.Step(4);  // 0.067 s: still in the last moments
    EXPECT_TRUE(Player().isPlaying());
    world.Step(4);
    EXPECT_FALSE(Player().hasGraph());
    EXPECT_TRUE(ControlsOn());
}

TEST_F(TimelineManagerTest, AnUnskippableCutsceneHidesTheButtonButStillTakesTheControls) {
    Build({3}, false);
    Manager().PlayFromTimelines(Cutscene::Level1);
    world.Step(2);
    EXPECT_FALSE(SkipShown());
    EXPECT_FALSE(ControlsOn());
    // Switching the cutscene object off gives the controls back though the sequence plays on.
    world.Object("Cut").SetActive(false);
    EXPECT_TRUE(Player().isPlaying());
    EXPECT_TRUE(ControlsOn());
    EXPECT_FALSE(SkipShown());
}

TEST_F(TimelineManagerTest, AnEmptyListPlaysNothingAndSaysSo) {
    Build({});
    Manager().PlayFromTimelines(Cutscene::Level2);
    world.Step(2);
    EXPECT_FALSE(Player().hasGraph());
    EXPECT_TRUE(world.log().ContainsSubstring("no cutscenes in Custscens"));
    EXPECT_TRUE(ControlsOn());
}

TEST_F(TimelineManagerTest, ACutsceneEndingAtAnUnloadAfterItsManagersLeavesNoHold) {
    Build({10});
    Manager().PlayFromTimelines(Cutscene::Level1);
    world.Step(3);
    ASSERT_TRUE(FocusHolds::focused());
    ASSERT_TRUE(world.Load(R"({"format": 1, "name": "Empty", "objects": []})"));
    world.Step(2);
    EXPECT_FALSE(FocusHolds::focused());
}

TEST_F(TimelineManagerTest, AControllerPlaysItsOwnSequenceAndSkipsToTwoTenthsBeforeTheEnd) {
    const std::string own =
        test::WriteSequence(world, "own", Sequence(5, Track("Activation", Clip(0, 5), "cut")));
    const Json objects =
        Json::array({{{"id", "ownSkip"}, {"name", "OwnSkip"}, {"components", {{{"type", "Button"}}}}},
                     {{"name", "WithButton"},
                      {"components",
                       {{{"type", "TimelineController"},
                         {"OverideThisTimeline", own},
                         {"SkipButton", {{"object", "ownSkip"}}}}}}},
                     {{"name", "WithoutButton"},
                      {"components", {{{"type", "TimelineController"}, {"OverideThisTimeline", own}}}}}});
    Build({3}, true, objects);
    world.Find<TimelineController>("WithoutButton").PlayThisTimeline(&Player());
    EXPECT_TRUE(world.log().Contains("NoSkipButtton"));
    EXPECT_TRUE(Player().isPlaying());
    auto& controller = world.Find<TimelineController>("WithButton");
    controller.PlayThisTimeline(&Player());
    world.Step(30);
    world.Find<Button>("OwnSkip").Click();
    EXPECT_DOUBLE_EQ(Player().time(), 5.0 - static_cast<double>(0.2f));
    world.Step(20);
    EXPECT_FALSE(Player().hasGraph());
}

TEST_F(TimelineManagerTest, ATriggerZoneFinishesWhenItsSequenceReallyStops) {
    const Json objects = Json::array({{{"name", "Zone"},
                                       {"components",
                                        {{{"type", "TimelineTriggerZone"},
                                          {"triggeringSceneObject", {{"object", "hero"}}},
                                          {"director", {{"object", "timelines"}}},
                                          {"triggerType", "Everytime"},
                                          {"OnDirectorFinish",
                                           {{{"target", {{"object", "log"}, {"component", "GameManager"}}},
                                             {"operation", "GoogleAnalytic"},
                                             {"args", {"zone finished"}}}}}}}}}});
    Build({6}, true, objects);
    Player().sequence = Manager().Custscens[0];
    auto& zone = world.Find<TimelineTriggerZone>("Zone");
    Collider* hero = world.Object("Main_Player").GetComponent<Collider>();
    ASSERT_NE(hero, nullptr);
    zone.OnTriggerEnter(*hero);
    world.Step(30);
    zone.OnTriggerEnter(*hero);  // entered again while it plays: one play, one finish
    Player().Skip(Player().duration() - 0.1);
    EXPECT_EQ(world.log().Count("zone finished"), 0u);
    world.Step(10);
    EXPECT_EQ(world.log().Count("zone finished"), 1u);  // at the real stop, 0.7 s in, not after 6 s
    world.Step(60 * 7);
    EXPECT_EQ(world.log().Count("zone finished"), 1u);

    // A looping sequence never stops, so its zone never finishes.
    Player().wrapMode = SequenceWrapMode::Loop;
    zone.OnTriggerEnter(*hero);
    world.Step(60 * 13);
    EXPECT_EQ(world.log().Count("zone finished"), 1u);
}

}  // namespace
}  // namespace hw
