/*
 * Tests the advert buttons, the native advert panel, the yes/no dialog and the indie advert panel
 * in a headless engine. Each test builds a small scene from inline JSON, drives the components by
 * direct calls, frames or mouse input, and then checks object state, GUI widgets or the captured
 * log. The settings switches are static and outlive a test's world, so the test that changes them
 * has to put them back.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "ads/AdvertButtonSettings.h"
#include "ads/FreeCoinsAdButton.h"
#include "ads/NativeAdsController.h"
#include "ads/NativeDialog.h"
#include "ads/ShowIndieAds.h"
#include "ads/WatchAdToContinue.h"
#include "platform/engine/Engine.h"
#include "platform/services/AdvertNetworks.h"
#include "platform/services/DialogPrompt.h"
#include "platform/services/NativeAdvertHolder.h"
#include "platform/services/Reachability.h"
#include "platform/services/UsageLog.h"
#include "platform/ui/ImmediateGui.h"

namespace hw {
namespace {

/// Restores the template's switches after a test that changes them.
struct SettingsScope {
    // Sets both switches to true, whatever they were before. Being a destructor, it also runs when
    // an ASSERT leaves the test early.
    ~SettingsScope() {
        AdvertButtonSettings::rewardedFreeCoins = true;
        AdvertButtonSettings::adToContinue = true;
    }
};

// Each row gets its own world. The switches are set before the world is built, so the components
// see them from the start, and one frame runs before the flags are read.
TEST(AdvertButtonGuards, HideOrDisableThemselvesBeforeTheFirstFrame) {
    RegisterAllTypes();
    SettingsScope restore;
    struct Case {
        const char* name;
        bool freeCoins;
        bool toContinue;
        // Shown is the object's own active flag and Enabled is the component's. Being offline
        // hides the coins object but leaves its component enabled, while a switch turned off
        // clears both.
        bool coinsShown, coinsEnabled, panelShown, panelEnabled;
    };
    // This build is never online, so the free-coins button never stays.
    const Case cases[] = {
        {"both on, offline", true, true, false, true, true, true},
        {"free coins off", false, true, false, false, true, true},
        {"advert-to-continue off", true, false, false, true, false, false},
    };
    // The coinsShown column relies on this, so the test stops here if the build is online.
    ASSERT_FALSE(Reachability::IsOnline());
    for (const Case& c : cases) {
        AdvertButtonSettings::rewardedFreeCoins = c.freeCoins;
        AdvertButtonSettings::adToContinue = c.toContinue;
        // The panel names its own object as its content through the id "content", so hiding the
        // content shows in the panel's own active flag.
        TestWorld world(R"({"format": 1, "objects": [
            { "name": "FreeCoins", "components": [ { "type": "FreeCoinsAdButton" } ] },
            { "id": "content", "name": "Continue", "components": [
                { "type": "WatchAdToContinue", "content": { "object": "content" } } ] } ]})");
        ASSERT_TRUE(world.loaded()) << c.name;
        // Read before any frame is stepped, so this is the starting value, checked with the switch
        // on and off.
        EXPECT_FLOAT_EQ(world.Find<WatchAdToContinue>("Continue").counter, 6.0f);
        world.Step(1);
        SceneObject& coins = world.Object("FreeCoins");
        SceneObject& panel = world.Object("Continue");
        EXPECT_EQ(coins.activeSelf(), c.coinsShown) << c.name;
        EXPECT_EQ(coins.GetComponent<FreeCoinsAdButton>()->enabled(), c.coinsEnabled) << c.name;
        EXPECT_EQ(panel.activeSelf(), c.panelShown) << c.name;
        EXPECT_EQ(panel.GetComponent<WatchAdToContinue>()->enabled(), c.panelEnabled) << c.name;
    }
}

// The request and its release are both checked without stepping a frame, so they have to follow
// the load and SetActive directly.
TEST(NativeAdsController, HoldsANativeAdvertWhileActive) {
    RegisterAllTypes();
    TestWorld world(
        R"({"format": 1, "objects": [ { "name": "NativePanel", "components": [ { "type": "NativeAdsController" } ] } ]})");
    EXPECT_TRUE(NativeAdvertHolder::Current().requested());
    world.Object("NativePanel").SetActive(false);
    EXPECT_FALSE(NativeAdvertHolder::Current().requested());
    EXPECT_TRUE(world.log().Contains("Advert: native load"));
    EXPECT_TRUE(world.log().Contains("Advert: native destroy"));
    world.Object("NativePanel").SetActive(true);
    world.Find<NativeAdsController>("NativePanel").NextScene();
    // A frame passes before the log is read, so a scene change put off until the next frame is
    // covered too.
    world.Step(1);
    EXPECT_TRUE(world.log().Contains("Scene 'Test' is not in the build list (content/project.json)"))
        << "the next scene is asked for by name (this build has no such scene)";
}

// Goes through the whole path of a click: init creates the prompt, a GUI pass lays out the
// widgets, and a mouse press and release over the yes button must log the link.
TEST(NativeDialog, ShowsAYesNoModalWhoseYesOpensTheLink) {
    RegisterAllTypes();
    TestWorld world(
        R"({"format": 1, "objects": [ { "name": "View", "components": [ { "type": "Camera" } ] } ]})");
    // Used only to check the default labels. Its init is not called, so the prompt found below
    // comes from the second dialog.
    NativeDialog plain("Rate us", "Do you like the game?");
    EXPECT_EQ(plain.yesLabel(), "Yes");
    EXPECT_EQ(plain.noLabel(), "No");
    NativeDialog dialog("Rate us", "Do you like the game?", "Sure", "Later");
    dialog.SetUrlString("market://details?id=com.hollowick.game");
    dialog.init();
    auto* prompt = world.engine().FindObjectOfType<DialogPrompt>();
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->yesButton, "Sure");
    EXPECT_EQ(prompt->noButton, "Later");
    world.Step(1);
    world.engine().RunGuiPass();
    const auto widgets = ImmediateGui::Current().widgets();
    ASSERT_EQ(widgets.size(), 4u) << "title, message and two buttons";
    // The title and the message come first in the list, which puts the yes button at index 2.
    const Rect yes = widgets[2].rect;
    EXPECT_EQ(widgets[2].text, "Sure");
    // Press and release inside the yes button (GUI rectangles are from the top-left, y down).
    const glm::vec2 at{yes.center().x, static_cast<float>(world.input().screenHeight()) - yes.center().y};
    // Mouse positions count up from the bottom. On a screen 720 high, a button centred 300 below
    // the top is reached at y = 420.
    world.input().MouseMove(at);
    world.input().MouseButton(0, true);
    world.Step(1);
    // The GUI gets one pass with the button down and another after the release, so it sees both
    // halves of the click.
    world.engine().RunGuiPass();
    world.input().MouseButton(0, false);
    world.Step(1);
    world.engine().RunGuiPass();
    EXPECT_TRUE(world.log().Contains("Open link: market://details?id=com.hollowick.game"));
    // One more frame runs before the search, which gives the answered prompt time to be removed.
    world.Step(1);
    EXPECT_EQ(world.engine().FindObjectOfType<DialogPrompt>(), nullptr) << "answered and gone";
}

// Calls No on the prompt directly, so the scene needs no camera and the test no GUI pass or mouse.
// A link is set all the same; without one, the missing log line would prove nothing about No.
TEST(NativeDialog, NoClosesWithoutOpeningAnything) {
    RegisterAllTypes();
    TestWorld world(R"({"format": 1, "objects": []})");
    NativeDialog dialog("Quit?", "Leave the game?");
    dialog.SetUrlString("https://example.invalid/");
    dialog.init();
    world.engine().FindObjectOfType<DialogPrompt>()->No();
    world.Step(1);
    // Searches for the start of the message only, so opening any address would fail the test.
    EXPECT_FALSE(world.log().ContainsSubstring("Open link"));
    EXPECT_EQ(world.engine().FindObjectOfType<DialogPrompt>(), nullptr);
}

// Checks the layout from the widgets and then calls the handlers by name, so it does not establish
// which button runs which handler.
TEST(ShowIndieAds, SevenButtonsInTheirRowsEachAskingItsNetwork) {
    RegisterAllTypes();
    TestWorld world(
        R"({"format": 1, "objects": [ { "name": "Panel", "components": [ { "type": "ShowIndieAds" } ] } ]})");
    world.Step(1);
    world.engine().RunGuiPass();
    const auto widgets = ImmediateGui::Current().widgets();
    ASSERT_EQ(widgets.size(), 7u);
    // The rows are 75 apart, with 225 and 450 left empty, which splits the buttons into groups of
    // two, two and three. At a height of 70, neighbours in a group have 5 between them.
    const float rows[] = {75, 150, 300, 375, 525, 600, 675};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_FLOAT_EQ(widgets[i].rect.x, 700.0f);
        EXPECT_FLOAT_EQ(widgets[i].rect.y, rows[i]);
        EXPECT_FLOAT_EQ(widgets[i].rect.width, 500.0f);
        EXPECT_FLOAT_EQ(widgets[i].rect.height, 70.0f);
    }
    ShowIndieAds& panel = world.Find<ShowIndieAds>("Panel");
    panel.FirstNetworkInterstitial();
    panel.Banners();
    panel.ThirdNetworkInterstitial();  // nothing is ready in this build: nothing shown
    panel.NativeAdvertScene();
    EXPECT_TRUE(world.log().Contains("Advert: first-network interstitial"));
    EXPECT_TRUE(world.log().Contains("Advert: first-network banner bottom-centre"));
    EXPECT_TRUE(world.log().Contains("Advert: banners"));
    EXPECT_FALSE(world.log().ContainsSubstring("Advert: third-network"));
    EXPECT_TRUE(world.log().Contains("Screen view: NativeAdScene"));
    // Usage is recorded apart from the captured log, so it is read separately. The quotes belong
    // to the search text, so a longer name that merely contains this one would not match.
    const std::string usage = UsageLog::Current().contents();
    EXPECT_NE(usage.find("\"first-network\""), std::string::npos) << usage;
}

// Follows one interstitial from being shown, through the delayed reload, to the fallback on the
// next request.
TEST(ShowIndieAds, TheMediationNetworkReloadsItsInterstitialTwoSecondsAfterShowingOne) {
    RegisterAllTypes();
    TestWorld world(
        R"({"format": 1, "objects": [ { "name": "Panel", "components": [ { "type": "ShowIndieAds" } ] } ]})");
    ShowIndieAds& panel = world.Find<ShowIndieAds>("Panel");
    AdvertNetworks& networks = AdvertNetworks::Current();
    // With both products ready, the first request shows which one is preferred, and the rewarded
    // video is still there for the second.
    networks.MarkReady(AdvertNetworks::Product::MediationInterstitial);
    networks.MarkReady(AdvertNetworks::Product::MediationRewardedVideo);
    panel.MediationInterstitial();
    EXPECT_TRUE(world.log().Contains("Advert: mediation-network interstitial"));
    EXPECT_FALSE(world.log().ContainsSubstring("rewarded-video")) << "the interstitial was ready";
    EXPECT_TRUE(world.log().Contains("Advert: mediation-network display banner top"));
    // At 1/60 s a frame, two seconds are 120 frames. The checks fall at 119 frames (about 1.983 s)
    // and 121 (about 2.017 s), so rounding in the summed frame times cannot decide the result.
    world.Step(119);
    EXPECT_FALSE(world.log().Contains("Advert: mediation-network load interstitial"));
    world.Step(2);
    EXPECT_TRUE(world.log().Contains("Advert: mediation-network load interstitial"));
    // The reload has been asked for, but the test does not mark the interstitial ready a second
    // time.
    panel.MediationInterstitial();  // the interstitial is used up: the rewarded video instead
    EXPECT_TRUE(world.log().Contains("Advert: mediation-network rewarded-video"));
}

}  // namespace
}  // namespace hw
