#include <gtest/gtest.h>

#include <string>

#include "menus/Level_Selection.h"
#include "menus/MenuTestSupport.h"
#include "menus/ScrollSnapRect.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Sprite.h"
#include "platform/tween/TweenPlayer.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace hw {
namespace {

using test::ActiveScene;
using test::Frames;

/// A build scene started with "Unlocked_Level" / "Unlock_Level" preset.
struct Screen {
    Screen(const char* scene, const char* key, int unlocked) {
        if (unlocked >= 0) world.prefs().SetInt(key, unlocked);
        EXPECT_TRUE(test::LoadBuildScene(world, scene));
        Frames(world, 1);
    }
    TestWorld world;
};

struct Paged : Screen {
    explicit Paged(int unlocked) : Screen("Level_Select", "Unlocked_Level", unlocked) {}
    ScrollSnapRect& rect() { return world.Find<ScrollSnapRect>("LevelCanvas/Levels"); }
    bool Locked(int card) {
        return world.Object("LevelCanvas/Levels/Content/Card" + std::to_string(card) + "/Lock").activeSelf();
    }
    bool PlayOpen() { return world.Find<Button>("LevelCanvas/Play").interactable; }
};

// Fresh progress opens the first card only, Play is on and the first card plays "Open"; an unlock
// at or past the number of cards opens every card.
TEST(PagedLevelScreen, TheLocksFollowTheUnlockedLevel) {
    struct Case {
        int unlocked;
        int open;
    };
    for (const Case c : {Case{-1, 1}, Case{2, 3}, Case{7, 7}, Case{40, 7}}) {
        SCOPED_TRACE(c.unlocked);
        Paged screen(c.unlocked);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(screen.Locked(i), i >= c.open) << i;
        EXPECT_TRUE(screen.PlayOpen());
        Frames(screen.world, 1);
        EXPECT_TRUE(screen.world.Find<StateMachine>("LevelCanvas/Levels/Content/Card0")
                        .GetCurrentStateInfo(0)
                        .IsName("Open"));
        EXPECT_TRUE(screen.world.log().Contains("Screen view: In Level Selection"));
    }
}

// Paging shows the dot of the page and turns Play off on a locked card; choosing a locked card by
// any means does nothing; a double tap on Play stores one level and loads once.
TEST(PagedLevelScreen, PagesDotsAndTheChoiceOfAnOpenLevelOnlyOnce) {
    Paged screen(4);
    ScrollSnapRect& rect = screen.rect();
    rect.SetPage(4);
    EXPECT_EQ(rect.currentPage(), 4);
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(rect.Footer_Images[static_cast<std::size_t>(i)]->sprite,
                  rect.Replace_Images[i == 4 ? 1 : 0])
            << i;
    EXPECT_TRUE(screen.PlayOpen());
    rect.NextScreen();
    EXPECT_FALSE(screen.PlayOpen());
    rect.Select_Level(5);
    EXPECT_EQ(screen.world.prefs().GetInt("Activity"), 0);
    EXPECT_TRUE(screen.world.log().ContainsSubstring("level 5 is locked"));
    rect.PreviousScreen();
    screen.world.Find<Button>("LevelCanvas/Play").Click();
    screen.world.Find<Button>("LevelCanvas/Play").onClick.Invoke();
    EXPECT_EQ(screen.world.prefs().GetInt("Activity"), 4);
    EXPECT_FALSE(screen.world.Object("EventSystem").activeSelf());
    EXPECT_TRUE(screen.world.Object("LevelCanvas/Loading").activeSelf());
    EXPECT_EQ(screen.world.log().Count("Advert: interstitial"), 1u);
    Frames(screen.world, 125);
    EXPECT_EQ(ActiveScene(screen.world), "Gameplay");
    EXPECT_EQ(screen.world.log().Count("Ember_Ridge Activity Start"), 1u);
}

// A fast flick moves one page; a slow short drag does not.
TEST(PagedLevelScreen, AFlickTurnsThePage) {
    Paged screen(6);
    InputSystem& input = screen.world.input();
    input.SetScreenSize(1280, 720);
    input.TouchEvent(1, TouchPhase::Began, {900, 380});
    Frames(screen.world, 3);
    input.TouchEvent(1, TouchPhase::Moved, {700, 380});
    Frames(screen.world, 1);
    input.TouchEvent(1, TouchPhase::Ended, {700, 380});
    Frames(screen.world, 2);
    EXPECT_EQ(screen.rect().currentPage(), 1);
    input.TouchEvent(2, TouchPhase::Began, {700, 380});
    Frames(screen.world, 40);
    input.TouchEvent(2, TouchPhase::Ended, {760, 380});
    Frames(screen.world, 2);
    EXPECT_EQ(screen.rect().currentPage(), 1);
}

// A load that fails puts the screen back: the loading panel hides, input comes back, and the child
// can choose again.
TEST(PagedLevelScreen, AFailedLoadHidesTheLoadingPanelAndGivesInputBack) {
    Paged screen(0);
    screen.rect().LoadNewScene("Atlantis");
    EXPECT_TRUE(screen.rect().sceneChange().busy());
    Frames(screen.world, 125);
    EXPECT_TRUE(screen.world.log().ContainsSubstring(
        "ScrollSnapRect: the scene \"Atlantis\" is not in the build list"));
    EXPECT_FALSE(screen.world.Object("LevelCanvas/Loading").activeSelf());
    EXPECT_TRUE(screen.world.Object("EventSystem").activeSelf());
    EXPECT_FALSE(screen.rect().sceneChange().busy());
    screen.rect().Back();
    Frames(screen.world, 125);
    EXPECT_EQ(ActiveScene(screen.world), "Character_Select");
}

struct Grid : Screen {
    explicit Grid(int unlocked) : Screen("Level_Grid", "Unlock_Level", unlocked) {}
    Level_Selection& grid() { return world.Find<Level_Selection>("LevelGrid"); }
    Button& Level(int i) { return world.Find<Button>("GridCanvas/Grid/Level" + std::to_string(i)); }
    bool Locked(int i) {
        return world.Object("GridCanvas/Grid/Level" + std::to_string(i) + "/Lock").activeSelf();
    }
    bool Pulsing(int i) {
        return world.Find<TweenPlayer>("GridCanvas/Grid/Level" + std::to_string(i)).IsPlaying("Attention");
    }
};

// "Unlock_Level" 3 opens buttons 0 to 3 and draws the eye to 3; with every level open no button pulses.
TEST(GridLevelScreen, TheButtonsFollowUnlockLevelAndTheNewestPulses) {
    struct Case {
        int unlocked;
        int open;
        int pulsing;
    };
    for (const Case c : {Case{-1, 1, 0}, Case{3, 4, 3}, Case{9, 7, -1}}) {
        SCOPED_TRACE(c.unlocked);
        Grid screen(c.unlocked);
        for (int i = 0; i < 7; ++i) {
            EXPECT_EQ(screen.Level(i).interactable, i < c.open) << i;
            EXPECT_EQ(screen.Locked(i), i >= c.open) << i;
            EXPECT_EQ(screen.Pulsing(i), i == c.pulsing) << i;
        }
    }
}

// The preset option overwrites "Unlock_Level" whatever it held.
TEST(GridLevelScreen, ThePresetOptionWritesUnlockLevel) {
    TestWorld world(R"({"format": 1, "objects": [{"name": "Grid", "components": [
      {"type": "Level_Selection", "use_Input_Pref": true, "Pref": 5}]}]})");
    world.prefs().SetInt("Unlock_Level", 1);
    Frames(world, 1);
    EXPECT_EQ(world.prefs().GetInt("Unlock_Level"), 5);
}

// A level stores its index and loads "Gameplay" once however often it is tapped; Back's
// "Charcter_Selection" reaches the character selection scene.
TEST(GridLevelScreen, ALevelLoadsOnceAndBackReachesTheCharacterScene) {
    {
        Grid screen(6);
        screen.Level(4).Click();
        screen.Level(2).Click();
        EXPECT_EQ(screen.world.prefs().GetInt("Activity"), 4);
        EXPECT_TRUE(screen.world.Object("GridCanvas/Loading").activeSelf());
        Frames(screen.world, 95);
        EXPECT_EQ(ActiveScene(screen.world), "Gameplay");
        EXPECT_TRUE(screen.world.log().Contains("Ember_Ridge Activity Start"));
    }
    Grid screen(0);
    screen.grid().Back();
    Frames(screen.world, 95);
    EXPECT_EQ(ActiveScene(screen.world), "Character_Select");
}

}  // namespace
}  // namespace hw
