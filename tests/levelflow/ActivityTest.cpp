/*
 * Checks how the stored activity index picks the one level that runs, and how its start,
 * completion, failure and skip show up in the log, the preferences, the usage records and the HUD.
 * Where a test needs a certain level, it writes the preferences before loading the scene, because
 * the choice is made during the first frame. Delays are checked from both sides by stepping to
 * just before the due frame and then just past it, at 60 frames for each second of game time.
 */
#include <gtest/gtest.h>

#include <string>

#include "LevelflowTestSupport.h"
#include "common/PreferenceKeys.h"
#include "levelflow/Activity.h"
#include "levelflow/ActivityManager.h"
#include "platform/engine/Time.h"
#include "platform/math/Math.h"

namespace hw {
namespace {

using test::Hud;
using test::kHudLevel;
using test::UsageNames;

// The levels stand in the order Forest, Cave, Lake, Summit, so the valid indices are 0 to 3.
constexpr const char* kFourActivities = "levelflow/fixtures/four_activities.json";

int Pref(TestWorld& world, std::string_view key) { return world.prefs().GetInt(key); }

/// The names of the activities that are active, in level order.
std::string ActiveLevels(TestWorld& world) {
    // Names are joined with commas, so two levels active at once give a text such as "Forest,Lake"
    // and fail a comparison with a single name; with none active the result is empty.
    std::string names;
    for (const Ref<SceneObject>& level : world.Find<ActivityManager>("ActivityManager").Activity)
        if (level->activeSelf()) names += (names.empty() ? "" : ",") + level->name();
    return names;
}

TEST(Activity, AWorldFromTheContentFormatAloneStartsTheStoredLevelCompletesItAndUnlocksTheNext) {
    TestWorld world;
    world.prefs().SetInt(PreferenceKeys::Activity, 2);
    world.prefs().SetInt(PreferenceKeys::UnlockedLevel, 2);
    ASSERT_TRUE(world.Load(kFourActivities));
    world.Step(1);
    EXPECT_EQ(ActiveLevels(world), "Lake");
    EXPECT_TRUE(world.log().Contains("Lake Activity Start"));
    world.Step(88);  // 1.5 s of game time have not passed yet
    EXPECT_FALSE(world.log().Contains("Lake Activity Completed"));
    // This makes 91 frames in all, just past the 90 that 1.5 s take; the check before it stood at
    // 89.
    world.Step(2);
    EXPECT_TRUE(world.log().Contains("Lake Activity Completed"));
    EXPECT_EQ(Pref(world, PreferenceKeys::Coins), 500);
    EXPECT_EQ(Pref(world, PreferenceKeys::UnlockedLevel), 3);
    // Completion stops game time, so anything that waits in game time stands still from here on.
    EXPECT_EQ(Time::timeScale(), 0.0f);
    for (const char* other : {"Forest", "Cave", "Summit"})
        EXPECT_FALSE(world.log().Contains(std::string(other) + " Activity Start")) << other;
    // The whole list is compared, so an extra or repeated record fails as well.
    EXPECT_EQ(UsageNames(world), (std::vector<std::string>{"Level Started = 2", "Level Completed = 2"}));
}

TEST(Activity, TheStoredIndexPicksTheOnlyActivityAndAnIndexWithNoActivityRunsLevelZero) {
    struct Case {
        // When this is null the key is never written, and value then serves only as the index
        // expected in the preferences afterwards.
        const char* stored;  // nullptr: absent
        int value;
        const char* active;
        bool complaint;
    };
    // -1 and 4 lie just outside the range on either side, and 99 lies far beyond it; all three
    // fall back to level 0 with a message.
    for (const Case c : {Case{nullptr, 0, "Forest", false}, Case{"set", 3, "Summit", false},
                         Case{"set", -1, "Forest", true}, Case{"set", 4, "Forest", true},
                         Case{"set", 99, "Forest", true}}) {
        SCOPED_TRACE(c.stored ? std::to_string(c.value) : std::string("absent"));
        TestWorld world;
        if (c.stored) world.prefs().SetInt(PreferenceKeys::Activity, c.value);
        ASSERT_TRUE(world.Load(kFourActivities));
        world.Step(1);
        EXPECT_EQ(ActiveLevels(world), c.active);
        ActivityManager& manager = world.Find<ActivityManager>("ActivityManager");
        ASSERT_TRUE(manager.current());
        EXPECT_EQ(manager.current()->sceneObject().name(), c.active);
        // Compared in both directions: a valid or absent index must not log the message either.
        EXPECT_EQ(world.log().ContainsSubstring("level 0 runs instead"), c.complaint);
        // The HUD then counts the level that is played.
        EXPECT_EQ(Pref(world, PreferenceKeys::Activity), c.complaint ? 0 : c.value);
    }
}

TEST(Activity, SevenLevelsRunOnlyTheStoredOneAndPlaceTheHeroAtItsMarker) {
    TestWorld world;
    world.prefs().SetInt(PreferenceKeys::Activity, 3);
    ASSERT_TRUE(world.Load(kHudLevel));
    world.Step(1);
    EXPECT_EQ(ActiveLevels(world), "Level_3");
    const Vec3 hero = world.Object("Main_Player").transform().position();
    EXPECT_NEAR(hero.x, 30.0f, 1e-3f);
    EXPECT_EQ(world.Find<ActivityManager>("ActivityManager").current().get(),
              world.Object("Level_3").GetComponent<Activity>());
}

TEST(Activity, TheStartHookWaitsItsDelayInGameTimeAndLongerWhilePaused) {
    TestWorld world(kHudLevel);
    world.Step(1);  // level 0 starts; its OnInit is due 0.5 s later
    world.Step(10);
    Hud(world).Pause_Btn();
    // Two seconds of frames pass while paused, four times the delay, so a hook timed by real
    // frames would have fired.
    world.Step(120);
    EXPECT_FALSE(world.log().Contains("level 0 began"));
    Hud(world).Pause_Gameplay(1.0f);
    // With the 10 frames before the pause this makes 28 since the start, short of the 30 that 0.5
    // s take; the next 3 bring it to 31.
    world.Step(18);
    EXPECT_FALSE(world.log().Contains("level 0 began"));
    world.Step(3);
    EXPECT_TRUE(world.log().Contains("level 0 began"));
}

TEST(Activity, DelayedFailureSkipAndTheNextLevelForLaterLoads) {
    TestWorld world;
    world.prefs().SetInt(PreferenceKeys::Activity, 3);
    ASSERT_TRUE(world.Load(kHudLevel));
    world.Step(1);
    ActivityManager& manager = world.Find<ActivityManager>("ActivityManager");
    // Only the stored index changes here; the level that is running stays active, and the new
    // index matters at a later load.
    manager.NexActivityUnlock(5);
    EXPECT_EQ(Pref(world, PreferenceKeys::Activity), 5);
    EXPECT_EQ(ActiveLevels(world), "Level_3");

    manager.NexActivityUnlock(3);
    manager.CurrentActivityFailed(1.5f);
    // 1.5 s are 90 frames: the panel is still hidden after 89 and must show after 91.
    world.Step(89);
    EXPECT_FALSE(world.Object("HUD/MissionFailedPanel").activeSelf());
    world.Step(2);
    EXPECT_TRUE(world.Object("HUD/MissionFailedPanel").activeSelf());
    EXPECT_EQ(UsageNames(world).back(), "Level Failed = 3");
}

TEST(Activity, TheSkipCompletesLikeACompletionAndRecordsTheSkip) {
    TestWorld world;
    world.prefs().SetInt(PreferenceKeys::Activity, 3);
    world.prefs().SetInt(PreferenceKeys::UnlockedLevel, 3);
    ASSERT_TRUE(world.Load(kHudLevel));
    world.Step(1);
    world.Find<ActivityManager>("ActivityManager").CurrentActivityComplete();
    EXPECT_TRUE(world.log().Contains("Level_3 Activity Completed"));
    EXPECT_EQ(Pref(world, PreferenceKeys::UnlockedLevel), 4);
    EXPECT_EQ(Pref(world, PreferenceKeys::Coins), 500);
    const auto views = UsageNames(world);
    // Stops the test before size() - 2 could wrap around on a shorter list.
    ASSERT_GE(views.size(), 2u);
    // The skip is recorded after the completion, so the order of the last two entries matters.
    EXPECT_EQ(views[views.size() - 2], "Level Completed = 3");
    EXPECT_EQ(views.back(), "Level Skiped = 3");
}

TEST(Activity, HooksReachBothCompletionsByTheirNumberOfArguments) {
    // Each level's OnInit calls back into its own Activity: A passes a delay of 2, B passes an
    // empty list, and C names the delayed operation directly with a bare 1 in place of a list.
    const std::string scene = R"({"format": 1, "objects": [
        {"name": "GameManager", "components": [{"type": "GameManager"}]},
        {"name": "HUD", "components": [{"type": "UIManager"}]},
        {"name": "ActivityManager", "components": [{"type": "ActivityManager", "Activities": {"object": "levels"}}]},
        {"id": "levels", "name": "Levels", "children": [
          {"id": "a", "name": "A", "components": [{"type": "Activity", "OnInit": [
            {"target": {"object": "a", "component": "Activity"}, "operation": "ActivityComplete", "args": [2]}]}]},
          {"id": "b", "name": "B", "components": [{"type": "Activity", "OnInit": [
            {"target": {"object": "b", "component": "Activity"}, "operation": "ActivityComplete", "args": []}]}]},
          {"id": "c", "name": "C", "components": [{"type": "Activity", "OnInit": [
            {"target": {"object": "c", "component": "Activity"}, "operation": "OnComlpleteIEnumerator", "args": 1}]}]}
        ]}]})";
    struct Case {
        int level;
        const char* name;
        int framesBefore;  // frames after the start at which it is not complete yet
        int framesAfter;
    };
    // A delay of 2 s gives A 120 frames and 1 s gives C 60, while B completes within two frames of
    // the start. The few frames after each limit leave room for the frame on which the hook itself
    // runs.
    for (const Case c : {Case{0, "A", 120, 3}, Case{1, "B", 0, 2}, Case{2, "C", 60, 3}}) {
        SCOPED_TRACE(c.name);
        TestWorld world;
        world.prefs().SetInt(PreferenceKeys::Activity, c.level);
        ASSERT_TRUE(world.Load(scene));
        world.Step(1 + c.framesBefore);
        EXPECT_FALSE(world.log().Contains(std::string(c.name) + " Activity Completed"));
        world.Step(c.framesAfter);
        EXPECT_TRUE(world.log().Contains(std::string(c.name) + " Activity Completed"));
    }

    // Two arguments fit neither; the scene reports it and does not load.
    TestWorld world;
    std::string wrong = scene;
    // The 11 is the length of the searched text, which occurs only in level A. Both must change
    // together with the scene; if the text is not found, replace throws std::out_of_range.
    wrong.replace(wrong.find("\"args\": [2]"), 11, "\"args\": [2, 3]");
    EXPECT_FALSE(world.Load(wrong));
    EXPECT_TRUE(world.log().ContainsSubstring("\"ActivityComplete\" takes 0 or 1 argument(s), found 2"));
}

}  // namespace
}  // namespace hw
