/*
 * Drives the HUD of a loaded level and checks what it does to preferences, coins, time scale,
 * player control, panels and scene loading. A test loads kHudLevel into a TestWorld and steps one
 * frame so that start-up has run, then calls the HUD directly or goes through buttons, sliders and
 * keys. Results are read back from the store, the log, the recorded usage names and the scene
 * objects. Preferences that should shape start-up have to be set before Load. Time scale and audio
 * pause are reached through static calls, not through the world.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "LevelflowTestSupport.h"
#include "common/PreferenceKeys.h"
#include "core/GameManager.h"
#include "levelflow/Activity.h"
#include "levelflow/ActivityManager.h"
#include "platform/audio/Audio.h"
#include "platform/engine/Random.h"
#include "platform/input/InputSystem.h"
#include "platform/input/KeyCode.h"
#include "platform/input/VirtualControls.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/render/Sprite.h"
#include "platform/tween/TweenPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {

using test::Hud;
using test::kHudLevel;
using test::StepUntil;
using test::UsageNames;

bool Active(TestWorld& world, const std::string& path) { return world.Object(path).activeSelf(); }
int Pref(TestWorld& world, std::string_view key) { return world.prefs().GetInt(key); }
// Counts lit stars without looking at their positions, so a gap between them would go unnoticed
// here; the star draw test checks for gaps itself.
int ActiveStars(TestWorld& world) {
    int n = 0;
    for (const char* star : {"Star0", "Star1", "Star2"})
        n += world.FindObject("HUD/MissionCompletePanel/Box/" + std::string(star))->activeSelf() ? 1 : 0;
    return n;
}

// No preference is set before loading, so these are the values the HUD settles on with an empty
// store.
TEST(UIManager, FreshInstallShowsZeroCoinsSoundOnNormalCameraAndRecordsTheStart) {
    TestWorld world(kHudLevel);
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    UIManager& hud = Hud(world);
    EXPECT_EQ(hud.Coins_Text->text, "0");
    EXPECT_EQ(hud.Sound_Slider->value(), 1.0f);
    EXPECT_EQ(hud.Camera_Slider->value(), 1.0f);
    EXPECT_FALSE(Audio::paused());
    EXPECT_FALSE(world.Object("Fix_Cam").activeSelf());
    // Shown: the "on" and "free" labels and images; hidden: their opposites.
    EXPECT_TRUE(hud.Setting_Texts[1]->activeSelf());
    EXPECT_FALSE(hud.Setting_Texts[0]->activeSelf());
    EXPECT_TRUE(hud.Setting_Texts[3]->activeSelf());
    EXPECT_FALSE(hud.Setting_Texts[2]->activeSelf());
    // The images are indexed the other way round from the texts: entry 0 is the visible one of
    // this pair, while among the first two texts it is entry 1. Images are switched by their
    // enabled flag, texts by their object's active flag.
    EXPECT_TRUE(hud.Setting_Imgs[0]->GetComponent<Image>()->enabled());
    EXPECT_FALSE(hud.Setting_Imgs[1]->GetComponent<Image>()->enabled());
    EXPECT_TRUE(hud.Dialogue_Panel->activeSelf());
    // The store holds the opposite of the slider: slider 1 goes with a stored 0, and switching the
    // slider to 0 stores 1. A stored 0 therefore means sound on.
    EXPECT_EQ(world.prefs().GetFloat(PreferenceKeys::Sound), 0.0f);
    // Comparing the whole list also proves that start-up records nothing else.
    EXPECT_EQ(UsageNames(world), std::vector<std::string>{"Level Started = 0"});
}

TEST(UIManager, CompletionUnlocksOnlyWhenTheLevelIsTheHighestUnlockedAndPaysFiveHundred) {
    struct Case {
        int activity, unlockedBefore, unlockedAfter;
    };
    // Level 2 with 2 unlocked opens 3. Replaying level 1 with 3 unlocked leaves 3, and level 2
    // with only 1 unlocked leaves 1, so the test is equality and not "at least".
    for (const Case c : {Case{2, 2, 3}, Case{1, 3, 3}, Case{0, 0, 1}, Case{2, 1, 1}}) {
        SCOPED_TRACE("Activity " + std::to_string(c.activity) + ", Unlocked_Level " + std::to_string(c.unlockedBefore));
        TestWorld world;
        world.prefs().SetInt(PreferenceKeys::Activity, c.activity);
        world.prefs().SetInt(PreferenceKeys::UnlockedLevel, c.unlockedBefore);
        world.prefs().SetInt(PreferenceKeys::Coins, 7);
        ASSERT_TRUE(world.Load(kHudLevel));
        world.Step(1);
        world.Find<ActivityManager>("ActivityManager").current()->ActivityComplete();
        EXPECT_EQ(Pref(world, PreferenceKeys::UnlockedLevel), c.unlockedAfter);
        // The starting 7 plus the reward of 500; the reward is paid even in the cases that unlock
        // nothing.
        EXPECT_EQ(Pref(world, PreferenceKeys::Coins), 507);
        EXPECT_TRUE(world.log().Contains("******** Unlocked Level = " + std::to_string(c.unlockedAfter)));
        EXPECT_TRUE(world.log().Contains("Level_" + std::to_string(c.activity) + " Activity Completed"));
        EXPECT_TRUE(Active(world, "HUD/MissionCompletePanel"));
        EXPECT_EQ(Time::timeScale(), 0.0f);
        EXPECT_TRUE(Hud(world).isFocused());
        EXPECT_FALSE(world.Find<PlayerInput>("Main_Player").CanControl);
        // The number of stars is drawn at random, so only its range can be checked here.
        const int stars = ActiveStars(world);
        EXPECT_GE(stars, 1);
        EXPECT_LE(stars, 3);
        // The label keeps its old balance until something refreshes it.
        EXPECT_EQ(Hud(world).Coins_Text->text, "7");
        const auto views = UsageNames(world);
        EXPECT_EQ(views.back(), "Level Completed = " + std::to_string(c.activity));
        EXPECT_EQ(UsageNames(world, "interstitial").size(), 1u);
    }
}

// The first report of an outcome wins. Later completions must not pay, unlock or record again, and
// a later failure must not replace the result.
TEST(UIManager, AnOutcomeIsReportedOnceWhateverReportsItAgain) {
    TestWorld world;
    world.prefs().SetInt(PreferenceKeys::Activity, 1);
    world.prefs().SetInt(PreferenceKeys::UnlockedLevel, 1);
    ASSERT_TRUE(world.Load(kHudLevel));
    world.Step(1);
    Activity& level = *world.Find<ActivityManager>("ActivityManager").current();
    level.ActivityComplete();
    // The state after the first completion is the baseline: a second payout would show up as 500
    // more coins.
    const int coins = Pref(world, PreferenceKeys::Coins);
    const int stars = ActiveStars(world);
    // A second completion (at once, through the HUD, through the skip, delayed) and a failure.
    level.ActivityComplete();
    Hud(world).MissionComplete();
    world.Find<ActivityManager>("ActivityManager").CurrentActivityComplete();
    Hud(world).MissionFailed();
    level.ActivityFailed();
    EXPECT_EQ(Pref(world, PreferenceKeys::Coins), coins);
    // Level 1 was the highest unlocked, so the first completion moved this from 1 to 2; the
    // repeats must leave it there.
    EXPECT_EQ(Pref(world, PreferenceKeys::UnlockedLevel), 2);
    EXPECT_EQ(ActiveStars(world), stars);
    EXPECT_FALSE(Active(world, "HUD/MissionFailedPanel"));
    EXPECT_EQ(world.log().Count("Level_1 Activity Completed"), 1u);
    // A repeated outcome that took another hold would need a second release before the player
    // could move again.
    EXPECT_EQ(Hud(world).focusHolds(), 1);
    const auto views = UsageNames(world);
    EXPECT_EQ(std::count(views.begin(), views.end(), "Level Completed = 1"), 1);
    EXPECT_EQ(std::count(views.begin(), views.end(), "Level Failed = 1"), 0);
}

TEST(UIManager, TheStarDrawGivesOneTwoOrThreeStarsAboutEquallyOften) {
    TestWorld world(kHudLevel);
    world.Step(1);
    UIManager& hud = Hud(world);
    std::array<int, 4> seen{};
    constexpr int kDraws = 600;
    for (int i = 0; i < kDraws; ++i) {
        // Stars are put out by hand so that each draw is counted from dark and not on top of the
        // previous one.
        for (const auto& star : hud.stars) star->SetActive(false);
        hud.calculate_Stars();
        // The number of lit stars is the index, which is why the array has four slots; slot 0 has
        // to stay empty because a draw gives at least one star.
        ++seen[static_cast<std::size_t>(ActiveStars(world))];
        // Stars light up from the first one on: never a gap.
        EXPECT_TRUE(!hud.stars[2]->activeSelf() || hud.stars[1]->activeSelf());
        EXPECT_TRUE(!hud.stars[1]->activeSelf() || hud.stars[0]->activeSelf());
    }
    EXPECT_EQ(seen[0], 0);
    for (int n = 1; n <= 3; ++n) {
        // An even draw gives about 200 of 600 to each count, and 141 to 259 passes. The standard
        // deviation is about 11.5, so the margin of 60 is over five of them and a fair draw will
        // hardly ever fail.
        EXPECT_GT(seen[static_cast<std::size_t>(n)], kDraws / 3 - 60) << n << " stars";
        EXPECT_LT(seen[static_cast<std::size_t>(n)], kDraws / 3 + 60) << n << " stars";
    }
}

TEST(UIManager, CoinArithmeticForPickupsBatteriesAndTheDoubledRewardPaidOnce) {
    TestWorld world;
    world.prefs().SetInt(PreferenceKeys::Coins, 10);
    ASSERT_TRUE(world.Load(kHudLevel));
    world.Step(1);
    UIManager& hud = Hud(world);
    hud.Coins_Collected(&world.Object("HUD"));  // any object: the coin's own tweens are optional
    hud.Coins_Collected(nullptr);
    // 10 plus one coin for each call: the pickup counts even when no coin object is passed.
    EXPECT_EQ(Pref(world, PreferenceKeys::Coins), 12);
    EXPECT_EQ(hud.Coins_Text->text, "12");
    EXPECT_TRUE(hud.Coins_Text->GetComponent<TweenPlayer>()->IsPlaying("Coin_Added"));
    EXPECT_TRUE(hud.Coin_Img->GetComponent<TweenPlayer>()->IsPlaying("Coin_Collected"));
    hud.Earn_Battries();
    // A battery is worth 50 coins, 12 + 50 = 62, and the label follows at once, unlike after a
    // completion.
    EXPECT_EQ(Pref(world, PreferenceKeys::Coins), 62);
    EXPECT_EQ(hud.Coins_Text->text, "62");

    // Doubling needs a completion and pays once, whether or not an advert is ever shown.
    hud.Double_Reward();
    // Nothing has been completed yet, so the request to double pays nothing.
    EXPECT_EQ(Pref(world, PreferenceKeys::Coins), 62);
    world.Find<ActivityManager>("ActivityManager").current()->ActivityComplete();
    EXPECT_EQ(Pref(world, PreferenceKeys::Coins), 562);
    world.Object("HUD/MissionCompletePanel/Box/Double_Reward").GetComponent<Button>()->Click();
    world.Object("HUD/MissionCompletePanel/Box/Double_Reward").GetComponent<Button>()->Click();
    hud.Double_Reward();
    // Three requests pay a single extra 500: 562 + 500 = 1062.
    EXPECT_EQ(Pref(world, PreferenceKeys::Coins), 1062);
    // The label shows the reward for the level, 500 doubled to 1000, and not the balance.
    EXPECT_EQ(hud.Rewarded_coins->text, "Rewarded  Coins  :  1000");
    EXPECT_EQ(UsageNames(world, "rewarded").size(), 1u);
}

// Health is added only below 4 hit points, and the sum is capped at the five hearts of the bar.
TEST(UIManager, AddHealthBelowTheLimitAddsAndRedrawsButNeverPastTheHearts) {
    struct Case {
        int hitPoints, add, expected;
        bool advert;
    };
    // 4 + 1 is refused and stays 4 without an advert, while 3 is still accepted. 3 + 5 would be 8
    // and 0 + 9 would be 9, and both end at 5.
    for (const Case c : {Case{4, 1, 4, false}, Case{3, 1, 4, true}, Case{3, 5, 5, true}, Case{1, 2, 3, true},
                         Case{0, 9, 5, true}}) {
        SCOPED_TRACE(std::to_string(c.hitPoints) + " + " + std::to_string(c.add));
        TestWorld world(kHudLevel);
        world.Step(1);
        UIManager& hud = Hud(world);
        DamageReceiver& hero = world.Find<DamageReceiver>("Main_Player");
        hero.currentHitPoints = c.hitPoints;
        hud.Add_Health(c.add);
        EXPECT_EQ(hero.currentHitPoints, c.expected);
        EXPECT_EQ(UsageNames(world, "interstitial").size(), c.advert ? 1u : 0u);
        // A refused call is not expected to touch the bar, so the hearts are compared only after
        // health was added.
        if (!c.advert) continue;
        const Transform& bar = hud.Healthbar->transform();
        ASSERT_EQ(bar.childCount(), 5);
        // Sprite 1 marks a heart the hero has and sprite 0 a lost one: with 3 hit points, hearts 0
        // to 2 use sprite 1 and hearts 3 and 4 use sprite 0.
        for (int i = 0; i < bar.childCount(); ++i)
            EXPECT_EQ(bar.GetChild(i)->sceneObject().GetComponent<Image>()->sprite,
                      hud.Heart_Spirtes[i < c.expected ? 1 : 0])
                << "heart " << i;
    }
}

// Each Focus(true) takes a hold and each Focus(false) gives one back; control returns only when
// the count reaches zero. The opacity moves by 1/60 a frame, so a full fade takes one second of
// game time.
TEST(UIManager, FocusHoldsAreCountedAndTheControlsFadeInGameTime) {
    TestWorld world(kHudLevel);
    world.Step(1);
    UIManager& hud = Hud(world);
    PanelGroup& controls = *hud.ControlsGroup;
    PlayerInput& input = world.Find<PlayerInput>("Main_Player");
    // Init made them transparent before the first frame's fade step; they fade in from there.
    EXPECT_FLOAT_EQ(controls.alpha, 1.0f / 60.0f);
    // 59 more frames would reach full opacity; the extra one shows that it stops at 1.
    world.Step(60);
    EXPECT_FLOAT_EQ(controls.alpha, 1.0f);

    hud.Focus(true);  // a focus shot
    hud.Focus(true);  // a dialogue starting during it
    EXPECT_FALSE(input.CanControl);
    world.Step(30);
    EXPECT_NEAR(controls.alpha, 0.5f, 0.02f);
    // While faded the controls neither take presses nor hide what lies beneath them.
    EXPECT_FALSE(controls.blocksInput);
    EXPECT_FALSE(controls.interactable);
    // At time scale 0 the opacity stands still.
    Time::SetTimeScale(0.0f);
    // These 30 frames would finish the fade if it ran in real time.
    world.Step(30);
    EXPECT_NEAR(controls.alpha, 0.5f, 0.02f);
    Time::SetTimeScale(1.0f);
    // Half the fade is left, which is 30 frames; the spare one absorbs rounding so that the exact
    // comparison with 0 holds. The 61 frames further down do the same for fading in.
    world.Step(31);
    EXPECT_EQ(controls.alpha, 0.0f);

    hud.Focus(false);  // the shot ends while the dialogue still talks
    EXPECT_TRUE(hud.isFocused());
    EXPECT_FALSE(input.CanControl);
    world.Step(10);
    EXPECT_EQ(controls.alpha, 0.0f);
    hud.Focus(false);  // the dialogue ends: the last hold is gone
    EXPECT_TRUE(input.CanControl);
    world.Step(61);
    EXPECT_EQ(controls.alpha, 1.0f);
    EXPECT_TRUE(controls.blocksInput);
    EXPECT_TRUE(controls.interactable);
    // The count must not drop below zero, or the next real hold would only bring it back to 0 and
    // leave the controls on.
    hud.Focus(false);  // giving back a hold nobody took changes nothing
    EXPECT_EQ(hud.focusHolds(), 0);
    EXPECT_TRUE(input.CanControl);
}

TEST(UIManager, SettingsPersistAcrossAReloadAndAHalfwaySwitchChangesNothing) {
    TestWorld world(kHudLevel);
    world.Step(1);
    Hud(world).Sound_Slider->SetValue(0.0f);   // through its value-changed hook: Sound_Toggle
    Hud(world).Camera_Slider->SetValue(0.0f);  // Camera_Toggle
    EXPECT_TRUE(Audio::paused());
    EXPECT_TRUE(world.Object("Fix_Cam").activeSelf());
    EXPECT_EQ(world.prefs().GetFloat(PreferenceKeys::Sound), 1.0f);
    EXPECT_EQ(world.prefs().GetFloat(PreferenceKeys::Camera), 1.0f);
    world.Step(1);  // the store is written at the end of the frame

    TestWorldOptions again;
    // Sharing the data directory is what lets the second world read the preferences the first one
    // stored.
    again.dataDir = world.dataDir();
    {
        TestWorld reloaded(kHudLevel, again);
        reloaded.Step(1);
        UIManager& hud = Hud(reloaded);
        EXPECT_EQ(hud.Sound_Slider->value(), 0.0f);
        EXPECT_EQ(hud.Camera_Slider->value(), 0.0f);
        EXPECT_TRUE(Audio::paused());
        EXPECT_TRUE(reloaded.Object("Fix_Cam").activeSelf());
        EXPECT_TRUE(hud.Setting_Texts[0]->activeSelf());
        EXPECT_FALSE(hud.Setting_Texts[1]->activeSelf());
        EXPECT_TRUE(hud.Setting_Imgs[3]->GetComponent<Image>()->enabled());

        // With whole numbers on, the slider could not rest at 0.5.
        hud.Sound_Slider->SetWholeNumbers(false);
        // Set without notifying, so that the explicit Sound_Toggle call below is the one that sees
        // the halfway value.
        hud.Sound_Slider->SetValueWithoutNotify(0.5f);
        hud.Sound_Toggle();
        // 0.5 is neither end of the switch, so sound stays off as it was, and so does the stored
        // 1.
        EXPECT_TRUE(Audio::paused());
        EXPECT_EQ(reloaded.prefs().GetFloat(PreferenceKeys::Sound), 1.0f);
        // Reaching the end of the slider switches again, this time through its own hook.
        hud.Sound_Slider->SetValue(1.0f);
        EXPECT_FALSE(Audio::paused());
        EXPECT_EQ(reloaded.prefs().GetFloat(PreferenceKeys::Sound), 0.0f);
    }
}

// The same press means pause or resume depending on which button is showing, so the test
// alternates between keys, the virtual button and a click.
TEST(UIManager, PauseKeysPressTheButtonOnOfferAndResumeGivesBackTheScaleOfThePause) {
    TestWorld world(kHudLevel);
    world.Step(1);
    UIManager& hud = Hud(world);
    // Escape pauses, P resumes, a controller's Start (the virtual button) pauses again.
    world.input().KeyDown(KeyCode::Escape);
    // Input is acted on during a step, so the key has to stay down across one before it is
    // released.
    world.Step(1);
    world.input().KeyUp(KeyCode::Escape);
    EXPECT_TRUE(hud.paused());
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_TRUE(Active(world, "HUD/Pause_Panel"));
    EXPECT_FALSE(Active(world, "HUD/TopBar/Pause_Button"));
    // An idle frame lets the release of one key be processed before the next key goes down.
    world.Step(1);
    world.input().KeyDown(KeyCode::P);
    world.Step(1);
    world.input().KeyUp(KeyCode::P);
    EXPECT_FALSE(hud.paused());
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FALSE(Active(world, "HUD/Pause_Panel"));
    EXPECT_TRUE(Active(world, "HUD/TopBar/Pause_Button"));
    world.Step(1);
    world.input().virtualControls().Press("Pause");
    world.Step(1);
    world.input().virtualControls().Release("Pause");
    EXPECT_TRUE(hud.paused());
    world.Object("HUD/Pause_Panel/Box/Resume").GetComponent<Button>()->Click();
    EXPECT_EQ(Time::timeScale(), 1.0f);

    // Paused during a tutorial freeze: resuming leaves the freeze in place.
    Time::SetTimeScale(0.0f);
    // Pausing remembers the scale in force, here 0. Resuming then asks for 1 but gets the
    // remembered 0 back, so the freeze survives.
    hud.Pause_Btn();
    hud.Pause_Gameplay(1.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    // The time scale is static, so it is put back by hand.
    Time::SetTimeScale(1.0f);
}

// A result panel freezes the game for good, so neither the key, a direct call to pause nor a
// resume may change that.
TEST(UIManager, NoPauseIsOfferedUnderAResultPanelAndResumeNeverRunsTimeUnderIt) {
    TestWorld world(kHudLevel);
    world.Step(1);
    UIManager& hud = Hud(world);
    hud.MissionFailed();
    EXPECT_FALSE(Active(world, "HUD/TopBar/Pause_Button"));
    world.input().KeyDown(KeyCode::Escape);
    world.Step(1);
    world.input().KeyUp(KeyCode::Escape);
    // Bypasses the hidden button: the HUD itself has to refuse, not just the key handling.
    hud.Pause_Btn();
    EXPECT_FALSE(hud.paused());
    EXPECT_FALSE(Active(world, "HUD/Pause_Panel"));
    // Asks for scale 1 with no pause in force; the panel's 0 has to win.
    hud.Pause_Gameplay(1.0f);
    EXPECT_EQ(Time::timeScale(), 0.0f);
    EXPECT_EQ(UsageNames(world).back(), "Level Failed = 0");
}

TEST(UIManager, NextMovesOneLevelOnOnceAndLoadsTheGameplaySceneBehindTheBar) {
    struct Case {
        int activity;
        int lowest, highest;
    };
    // Activity 3 must end at 4 and 0 at 1, so a double tap that advanced twice would store 5 or 2.
    // After activity 6, any level from 0 to 6 is accepted.
    for (const Case c : {Case{3, 4, 4}, Case{0, 1, 1}, Case{6, 0, 6}}) {
        SCOPED_TRACE("Activity " + std::to_string(c.activity));
        TestWorld world;
        world.prefs().SetInt(PreferenceKeys::Activity, c.activity);
        ASSERT_TRUE(world.Load(kHudLevel));
        world.Step(1);
        UIManager& hud = Hud(world);
        hud.MissionComplete();
        Button& next = *world.Object("HUD/MissionCompletePanel/Box/Next").GetComponent<Button>();
        next.Click();
        next.Click();  // a double tap
        // Once Next has started leaving, a restart or another load must not disturb the stored
        // level or the load under way.
        hud.Restart();
        hud.LoadScene("Gameplay");
        const int stored = Pref(world, PreferenceKeys::Activity);
        EXPECT_GE(stored, c.lowest);
        EXPECT_LE(stored, c.highest);
        // Completion had frozen time at 0; leaving has to set it running again.
        EXPECT_EQ(Time::timeScale(), 1.0f);
        EXPECT_TRUE(Active(world, "HUD/Loading"));
        EXPECT_TRUE(hud.leaving());
        // Only the loading bar is up so far: the load itself starts after a wait.
        EXPECT_FALSE(hud.loadOperation());
    }
}

// The wait before the load has to count real time. Counted in game time, it would never end once
// something set the time scale to 0.
TEST(UIManager, TheLoadingWaitRunsInRealTimeSoALateFreezeCannotHoldItBack) {
    TestWorld world(kHudLevel);
    world.Step(1);
    UIManager& hud = Hud(world);
    ActivityManager& manager = world.Find<ActivityManager>("ActivityManager");
    manager.CurrentActivityFailed(1.0f);  // due during the wait
    hud.Restart();
    // 70 frames are about 1.17 seconds, past the one second delay of the failure report but still
    // within the loading wait.
    world.Step(70);
    EXPECT_FALSE(Active(world, "HUD/MissionFailedPanel"));  // the report came while leaving
    Time::SetTimeScale(0.0f);                               // and whatever else freezes the game
    // Time is now frozen, so the load operation can appear within these 70 frames only if the wait
    // ignores the time scale.
    ASSERT_TRUE(StepUntil(world, 70, [&] { return static_cast<bool>(hud.loadOperation()); }));
    EXPECT_EQ(hud.loadOperation()->sceneName(), "Gameplay");
    Time::SetTimeScale(1.0f);
}

TEST(UIManager, ALoadOfASceneNotInTheBuildListIsLoggedAndTheLevelGoesOn) {
    TestWorld world(kHudLevel);
    world.Step(1);
    UIManager& hud = Hud(world);
    hud.LoadScene("Nowhere");
    // Just over two seconds, enough for the wait to run out and the load to be tried and turned
    // down.
    world.Step(125);
    EXPECT_TRUE(world.log().ContainsSubstring("\"Nowhere\" is not in the build list"));
    EXPECT_FALSE(Active(world, "HUD/Loading"));
    // The HUD must drop its leaving state after the refusal, since that state makes it ignore
    // outcomes and further loads.
    EXPECT_FALSE(hud.leaving());
    EXPECT_TRUE(Active(world, "HUD/TopBar/Pause_Button"));
}

}  // namespace
}  // namespace hw
