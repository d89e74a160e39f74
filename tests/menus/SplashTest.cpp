#include <gtest/gtest.h>

#include <string>

#include "menus/Main_Menu_Manager.h"
#include "menus/MenuTestSupport.h"
#include "menus/splash.h"
#include "platform/audio/Audio.h"
#include "platform/audio/AudioSource.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/services/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextLabel.h"

namespace hw {
namespace {

using test::ActiveScene;
using test::Frames;

/// A splash with a bar, a percentage, a fade image and the game's music, handing over to `target`.
std::string SplashScene(float delay, bool useFade, const std::string& target = "Main_Menu") {
    return R"({"format": 1, "name": "Test", "objects": [
      {"name": "Splash", "components": [{"type": "splash", "sceneName": ")" +
           target + R"(", "Delay": )" + std::to_string(delay) + R"(, "UseFade": )" +
           (useFade ? "true" : "false") + R"(, "UseSlider": true, "UseText": true,
        "Loading_Slider": {"object": "bar"}, "loading_text": {"object": "text", "component": "TextLabel"},
        "Fadeimg": {"object": "fade"}, "BGM": ")" HW_TEST_FIXTURES R"(/menus/QuietMusic.json"}]},
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"id": "bar", "name": "Bar", "components": [{"type": "RectTransform"}, {"type": "Slider"}]},
        {"id": "text", "name": "Percent", "components": [{"type": "RectTransform"}, {"type": "TextLabel", "text": "x"}]},
        {"id": "fade", "name": "Fade", "active": false, "components": [{"type": "RectTransform"}, {"type": "Image"}]},
        {"id": "overlay", "name": "Overlay", "components": [{"type": "RectTransform"}, {"type": "load"}]}]}]})";
}

std::string Percent(TestWorld& world) {
    return world.Find<TextLabel>("Canvas/Percent").text;
}

// The percentage runs 0 → 100 over the delay the scene gives: half-way it shows 50, at the hand-over
// 100, and never more, whatever the delay; the bar's range is the delay. (The fade keeps the splash on
// screen after the hand-over, so the last number can be read.)
TEST(Splash, ThePercentageRunsFromZeroToAHundredOverAnyDelay) {
    for (const float delay : {4.0f, 8.0f, 10.0f}) {
        SCOPED_TRACE(delay);
        TestWorld world(SplashScene(delay, true));
        const int frames = static_cast<int>(delay * 60.0f);
        EXPECT_EQ(Percent(world), "x");
        Frames(world, 1);
        EXPECT_EQ(world.Find<Slider>("Canvas/Bar").maxValue(), delay);
        Frames(world, frames / 2 - 1);
        EXPECT_TRUE(Percent(world) == "50%" || Percent(world) == "49%") << Percent(world);
        Frames(world, frames - frames / 2 - 2);
        EXPECT_TRUE(Percent(world) == "99%" || Percent(world) == "98%") << Percent(world);
        Frames(world, 4);
        EXPECT_FALSE(world.Find<splash>("Splash").loading());
        EXPECT_EQ(Percent(world), "100%");
        EXPECT_NEAR(world.Find<Slider>("Canvas/Bar").value(), delay, 0.02f);
        Frames(world, 20);
        EXPECT_EQ(Percent(world), "100%");
    }
}

// Without the fade the loaded scene itself takes over when the delay runs out.
TEST(Splash, TheLoadedSceneTakesOverWhenTheDelayRunsOut) {
    TestWorld world(SplashScene(4.0f, false));
    Frames(world, 236);
    EXPECT_EQ(ActiveScene(world), "Test");
    Frames(world, 8);
    EXPECT_EQ(ActiveScene(world), "Main_Menu");
}

// A delay shorter than the 2 s before the load starts hands over as soon as the load exists.
TEST(Splash, AShortDelayHandsOverRightAfterTheBackgroundLoadStarts) {
    TestWorld world(SplashScene(1.0f, false));
    Frames(world, 100);
    EXPECT_TRUE(world.Find<splash>("Splash").loading());
    EXPECT_EQ(ActiveScene(world), "Test");
    Frames(world, 30);
    EXPECT_EQ(ActiveScene(world), "Main_Menu");
}

// With the fade the image shows when the delay runs out and the main menu opens 0.75 s later,
// whatever sceneName says; the held-back load of that scene never takes over.
TEST(Splash, TheFadePathOpensTheMainMenuWhateverTheTargetIs) {
    TestWorld world(SplashScene(3.0f, true, "Level_Select"));
    Frames(world, 179);
    EXPECT_FALSE(world.Object("Canvas/Fade").activeSelf());
    Frames(world, 3);
    EXPECT_TRUE(world.Object("Canvas/Fade").activeSelf());
    Frames(world, 40);
    EXPECT_EQ(ActiveScene(world), "Test");
    Frames(world, 10);
    EXPECT_EQ(ActiveScene(world), "Main_Menu");
    Frames(world, 30);
    EXPECT_EQ(ActiveScene(world), "Main_Menu");
}

// The screen stays awake; the music made at the start plays on in the next scene, and a splash
// shown again keeps that one copy instead of starting a second tune over it.
TEST(Splash, TheMusicSurvivesTheSceneChangeAndIsMadeOncePerRun) {
    TestWorld world(SplashScene(2.5f, false));
    Frames(world, 1);
    EXPECT_EQ(world.engine().GetSystem<Device>().sleepTimeout(), Device::kSleepNever);
    const Ref<SceneObject> music = splash::Music();
    ASSERT_TRUE(music);
    Frames(world, 200);
    ASSERT_EQ(ActiveScene(world), "Main_Menu");
    ASSERT_TRUE(music);
    EXPECT_TRUE(music->GetComponent<AudioSource>()->isPlaying());
    ASSERT_TRUE(world.Load(SplashScene(2.5f, false)));
    Frames(world, 2);
    EXPECT_EQ(splash::Music(), music);
    int copies = 0;
    for (const auto& root : world.engine().survivorScene().roots())
        if (root->name() == "BGM") ++copies;
    EXPECT_EQ(copies, 1);
}

// A run starts with the sound the child left, so the menu's switch shows what the level will do.
TEST(Splash, TheRunStartsWithTheStoredSoundSetting) {
    for (const float stored : {0.0f, 1.0f}) {
        TestWorld world;
        world.prefs().SetFloat("Sound", stored);
        Audio::SetPaused(stored == 0.0f);
        ASSERT_TRUE(world.Load(SplashScene(4.0f, false)));
        Frames(world, 1);
        EXPECT_EQ(Audio::paused(), stored == 1.0f);
        Frames(world, 250);
        ASSERT_EQ(ActiveScene(world), "Main_Menu");
        const Main_Menu_Manager& menu = world.Find<Main_Menu_Manager>("MainMenu");
        EXPECT_EQ(world.Find<Image>("MenuCanvas/Sound").sprite, menu.Sound_Images[stored == 1.0f ? 1 : 0]);
        Audio::SetPaused(false);
    }
}

// A target that cannot be loaded is logged and the main menu opens instead of a frozen splash.
TEST(Splash, ATargetThatCannotLoadFallsBackToTheMainMenu) {
    TestWorld world(SplashScene(3.0f, false, "Nowhere"));
    Frames(world, 200);
    EXPECT_TRUE(world.log().ContainsSubstring("splash: the scene \"Nowhere\" is not in the build list"));
    EXPECT_EQ(ActiveScene(world), "Main_Menu");
}

// The overlay hides itself 3 s of game time after its scene starts; while time stands still it stays.
TEST(Splash, TheLoadingOverlayHidesAfterThreeSecondsOfGameTime) {
    for (const bool frozen : {false, true}) {
        TestWorld world(SplashScene(20.0f, false));
        if (frozen) Time::SetTimeScale(0.0f);
        Frames(world, 170);
        EXPECT_TRUE(world.Object("Canvas/Overlay").activeSelf());
        Frames(world, 20);
        EXPECT_EQ(world.Object("Canvas/Overlay").activeSelf(), frozen);
        Time::SetTimeScale(1.0f);
    }
}

}  // namespace
}  // namespace hw
