#include <gtest/gtest.h>

#include <string>

#include "menus/KitSwitch.h"
#include "menus/Main_Menu_Manager.h"
#include "menus/MenuMusic.h"
#include "menus/MenuTestSupport.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Template.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"

namespace hw {
namespace {

using test::ActiveScene;
using test::Frames;

struct MainMenu {
    explicit MainMenu(int gridOption = 0) {
        if (gridOption) world.prefs().SetInt("Menus.GridLevels", gridOption);
        EXPECT_TRUE(test::LoadBuildScene(world, "Main_Menu"));
    }
    Main_Menu_Manager& menu() { return world.Find<Main_Menu_Manager>("MainMenu"); }
    Button& Click(const char* name) {
        Button& b = world.Find<Button>("MenuCanvas/" + std::string(name));
        b.Click();
        return b;
    }
    TestWorld world;
};

// Entering with audio paused shows the sound-off picture; the switch un-pauses, shows sound-on,
// plays the click and writes "Sound" and "sound_on", so the level's settings keep the choice: a mute
// set here is still a mute when the level starts.
TEST(MainMenu, TheSoundSwitchAgreesWithTheLevelSettings) {
    MainMenu screen;
    Audio::SetPaused(true);
    Time::SetTimeScale(0.0f);  // as a level left paused would leave it
    Frames(screen.world, 1);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    Image& picture = screen.world.Find<Image>("MenuCanvas/Sound");
    EXPECT_EQ(picture.sprite, screen.menu().Sound_Images[1]);
    screen.Click("Sound");
    EXPECT_FALSE(Audio::paused());
    EXPECT_EQ(picture.sprite, screen.menu().Sound_Images[0]);
    EXPECT_TRUE(screen.world.Find<AudioSource>("clickSound").isPlaying());
    EXPECT_EQ(screen.world.prefs().GetFloat("Sound"), 0.0f);
    screen.Click("Sound");
    EXPECT_TRUE(Audio::paused());
    EXPECT_EQ(screen.world.prefs().GetFloat("Sound"), 1.0f);
    EXPECT_EQ(screen.world.prefs().GetInt("sound_on"), 0);
    ASSERT_TRUE(test::LoadBuildScene(screen.world, "Gameplay"));
    Frames(screen.world, 2);
    EXPECT_TRUE(Audio::paused());
    EXPECT_EQ(screen.world.prefs().GetFloat("Sound"), 1.0f);
    Audio::SetPaused(false);
}

// Play shows the loading panel, the bar stays at 0 for 2 s, then the character screen takes over;
// a double tap loads once and asks for one advert.
TEST(MainMenu, PlayLoadsTheCharacterScreenOnceBehindTheBar) {
    MainMenu screen;
    Frames(screen.world, 1);
    screen.Click("Play");
    screen.Click("Play");
    EXPECT_EQ(screen.world.log().Count("Advert: interstitial"), 1u);
    EXPECT_TRUE(screen.world.Object("MenuCanvas/Loading").activeSelf());
    Frames(screen.world, 110);
    EXPECT_EQ(screen.world.Find<Slider>("MenuCanvas/Loading/LoadingSlider").value(), 0.0f);
    EXPECT_EQ(ActiveScene(screen.world), "Main_Menu");
    Frames(screen.world, 15);
    EXPECT_EQ(ActiveScene(screen.world), "Character_Select");
    EXPECT_EQ(screen.world.log().Count("Screen view: In Character Selection"), 1u);
}

// A scene that cannot be loaded hides the loading panel again and the menu can be used.
TEST(MainMenu, AFailedLoadLeavesNoFrozenLoadingScreen) {
    MainMenu screen;
    Frames(screen.world, 1);
    screen.menu().LoadNewScene("Atlantis");
    Frames(screen.world, 125);
    EXPECT_FALSE(screen.world.Object("MenuCanvas/Loading").activeSelf());
    EXPECT_TRUE(screen.world.log().ContainsSubstring(
        "Main_Menu_Manager: the scene \"Atlantis\" is not in the build list"));
    screen.Click("Play");
    Frames(screen.world, 125);
    EXPECT_EQ(ActiveScene(screen.world), "Character_Select");
}

// The privacy link is opened only for the main store; rate and more games go to the advert glue.
TEST(MainMenu, ThePrivacyPolicyOpensOnlyForTheMainStore) {
    for (const int amazon : {0, 1}) {
        MainMenu screen;
        screen.world.prefs().SetInt("AmazonAds", amazon);
        Frames(screen.world, 1);
        screen.Click("Privacy");
        EXPECT_EQ(
            screen.world.log().Contains(std::string("Open link: ") + Main_Menu_Manager::kPrivacyPolicyLink),
            amazon == 0);
        EXPECT_EQ(screen.world.log().Contains("Open link: "), amazon != 0);
    }
}

// The grid level screen is offered only with its option set.
TEST(MainMenu, TheGridLevelButtonShowsOnlyWithItsOption) {
    for (const int option : {0, 1}) {
        MainMenu screen(option);
        Frames(screen.world, 1);
        EXPECT_EQ(screen.world.Object("MenuCanvas/Level_Grid").activeSelf(), option != 0);
        if (!option) continue;
        screen.Click("Level_Grid");
        Frames(screen.world, 125);
        EXPECT_EQ(ActiveScene(screen.world), "Level_Grid");
    }
}

// The music switch starts "music_on" at 1, mutes the surviving music without stopping it and
// brings it back.
TEST(MainMenu, TheMusicSwitchMutesTheSurvivingMusic) {
    MainMenu screen;
    std::string problem;
    const auto bgm = Template::LoadFile(HW_TEST_FIXTURES "/menus/QuietMusic.json", problem);
    ASSERT_TRUE(bgm) << problem;
    SceneObject* music = Instantiate(*bgm);
    ASSERT_NE(music, nullptr);
    music->SurviveSceneChanges();
    Frames(screen.world, 1);
    EXPECT_EQ(screen.world.prefs().GetInt("music_on"), 1);
    AudioSource& source = *music->GetComponent<AudioSource>();
    const float on = source.volume;
    EXPECT_GT(on, 0.0f);
    screen.Click("Music");
    EXPECT_EQ(screen.world.prefs().GetInt("music_on"), 0);
    EXPECT_EQ(source.volume, 0.0f);
    EXPECT_TRUE(source.isPlaying());
    screen.Click("Music");
    EXPECT_EQ(source.volume, on);
}

}  // namespace
}  // namespace hw
