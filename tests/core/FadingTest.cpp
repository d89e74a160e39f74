/*
 * Checks screen fades by stepping a small scene at 60 frames a second and reading the overlay's
 * opacity and input blocking. A fade first jumps to its starting opacity, waits, then moves at a
 * given speed per second to its target, where it frees the input and fires its end event. That
 * event writes "fade end" to the log, so counting the line tells how many fades really finished.
 * Step counts include a few spare frames wherever a fade has to be over.
 */
#include <gtest/gtest.h>

#include <string>

#include "GameRegistration.h"
#include "TestWorld.h"
#include "core/Fading.h"
#include "platform/engine/Time.h"
#include "platform/kit/FadeOverlay.h"

namespace hw {
namespace {

class FadingTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }

    /// The fixture with the opening fade switched off, so each test starts its own fade.
    static std::string QuietScene() {
        // The fader has no FadeOutOnLoad entry, so nothing runs until a test asks for it. The
        // overlay starts inactive, and the end event goes through the hub's GoogleAnalytic
        // operation because that leaves a line to count.
        return R"({"format": 1, "objects": [
            {"id": "hub", "name": "GameManager", "components": [{"type": "GameManager"}]},
            {"id": "fading", "name": "Fading", "components": [{"type": "Fading", "Fader": {"object": "overlay"},
              "OnFadeEnd": [{"target": {"object": "hub", "component": "GameManager"},
                             "operation": "GoogleAnalytic", "args": ["fade end"]}]}]},
            {"id": "overlay", "name": "Overlay", "active": false, "components": [{"type": "FadeOverlay"}]}]})";
    }
};

TEST_F(FadingTest, TheOpeningFadeHoldsOpaqueForASecondThenClearsOverASecond) {
    TestWorld world("fixtures/hub/fading.json");
    ASSERT_TRUE(world.loaded());
    FadeOverlay& overlay = world.Find<FadeOverlay>("Overlay");
    world.Step(1);  // the hub's init pass starts the fade before the first frame's updates
    EXPECT_TRUE(world.Object("Overlay").activeSelf());
    EXPECT_FLOAT_EQ(overlay.alpha, 1.0f);
    EXPECT_TRUE(overlay.blocksInput);

    // Together with the first step this makes 60 frames, the full second of waiting, so the
    // opacity has not moved yet.
    world.Step(59);  // one second of game time
    EXPECT_FLOAT_EQ(overlay.alpha, 1.0f);
    world.Step(30);
    // Thirty frames at a speed of 1 per second clear half of it. The tolerance of 0.02 is a little
    // over one frame's change of 1/60.
    EXPECT_NEAR(overlay.alpha, 0.5f, 0.02f);
    EXPECT_TRUE(overlay.blocksInput);
    EXPECT_EQ(world.log().Count("fade end"), 0u);

    // Brings the total to 125 frames, where the wait and the fade need 120.
    world.Step(35);
    EXPECT_EQ(overlay.alpha, 0.0f);
    EXPECT_FALSE(overlay.blocksInput);
    EXPECT_EQ(world.log().Count("fade end"), 1u);
    EXPECT_TRUE(world.Object("Overlay").activeSelf());  // cleared, not hidden
}

TEST_F(FadingTest, EachModeStartsFromItsOwnOpacityAndEndsExactlyOnItsTarget) {
    struct Case {
        const char* name;
        FadingMode mode;
        float initial;
        float target;
    };
    const Case cases[] = {
        {"FadeOut reveals the scene", FadingMode::FadeOut, 1.0f, 0.0f},
        {"FadeIn covers the scene", FadingMode::FadeIn, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        TestWorld world(QuietScene());
        ASSERT_TRUE(world.loaded()) << c.name;
        world.Step(1);
        FadeOverlay& overlay = world.Find<FadeOverlay>("Overlay");
        // A value that is neither start nor target, so the next checks show that the fade sets its
        // own starting opacity and does not carry on from the current one.
        overlay.alpha = 0.5f;
        world.Find<Fading>("Fading").DoFading(c.mode, 2.0f, 0.5f);
        // Read before any step: the starting opacity and the input block take effect within the
        // call itself.
        EXPECT_EQ(overlay.alpha, c.initial) << c.name;
        EXPECT_TRUE(overlay.blocksInput) << c.name;
        // The wait of 0.5 s lasts 30 frames, so this stops one frame short of it.
        world.Step(29);  // still waiting
        EXPECT_EQ(overlay.alpha, c.initial) << c.name;
        world.Step(40);  // 0.5 s of fading at 2 per second, and a frame to land
        // Compared exactly, because a fade must land on its target and not stop a rounding error
        // away or run past it.
        EXPECT_EQ(overlay.alpha, c.target) << c.name;
        EXPECT_FALSE(overlay.blocksInput) << c.name;
        EXPECT_EQ(world.log().Count("fade end"), 1u) << c.name;
    }
}

TEST_F(FadingTest, ANewFadeCancelsTheRunningOneAndStartsOver) {
    TestWorld world(QuietScene());
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    Fading& fading = world.Find<Fading>("Fading");
    FadeOverlay& overlay = world.Find<FadeOverlay>("Overlay");
    // No wait here, so after 30 frames the fade is half done and is still running when the second
    // one starts.
    fading.DoFading(FadingMode::FadeOut, 1.0f, 0.0f);
    world.Step(30);
    EXPECT_NEAR(overlay.alpha, 0.5f, 0.03f);

    fading.DoFading(FadingMode::FadeOut, 1.0f, 0.0f);
    EXPECT_EQ(overlay.alpha, 1.0f);
    // The first fade would have ended by now, at 30 + 40 = 70 frames of the 60 it needs. The
    // second has had only 40, so a logged end would come from the cancelled one.
    world.Step(40);
    EXPECT_EQ(world.log().Count("fade end"), 0u);  // the first fade never finishes
    // The second fade reaches 65 frames, past its 60, and the count of one shows that it alone
    // finished.
    world.Step(25);
    EXPECT_EQ(overlay.alpha, 0.0f);
    EXPECT_EQ(world.log().Count("fade end"), 1u);
}

TEST_F(FadingTest, AtTimeScaleZeroTheWaitStallsAndTheFadeStandsStill) {
    TestWorld world(QuietScene());
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    FadeOverlay& overlay = world.Find<FadeOverlay>("Overlay");
    world.Find<Fading>("Fading").DoFading(FadingMode::FadeOut, 1.0f, 0.5f);
    Time::SetTimeScale(0.0f);
    // These 120 frames would be enough for the wait and the fade at normal speed, so an unchanged
    // opacity shows that both run on scaled time.
    world.Step(120);
    EXPECT_EQ(overlay.alpha, 1.0f);  // the wait has not advanced

    Time::SetTimeScale(1.0f);
    // Thirty frames finish the untouched wait and thirty more take the opacity down by half.
    world.Step(60);  // 0.5 s of wait, then about half the fade
    const float midway = overlay.alpha;
    EXPECT_NEAR(midway, 0.5f, 0.03f);
    Time::SetTimeScale(0.0f);
    world.Step(120);
    // Exactly the remembered value: a frozen fade must not creep. The input stays blocked, since
    // the fade is only paused.
    EXPECT_EQ(overlay.alpha, midway);
    EXPECT_TRUE(overlay.blocksInput);

    Time::SetTimeScale(1.0f);
    world.Step(40);
    EXPECT_EQ(overlay.alpha, 0.0f);
    EXPECT_FALSE(overlay.blocksInput);
}

TEST_F(FadingTest, InitRunsFromTheListOrFromItsOwnStart) {
    struct Case {
        const char* name;
        const char* fadingFields;
        bool withHub;
        bool fades;
        const char* line;
    };
    // Each case gives the fader's fields, whether a hub exists, whether a fade should start and,
    // optionally, a line that must be logged. A listed fader relies on the hub to call it, so
    // without one it only reports the problem; one that opts out of the list starts itself.
    const Case cases[] = {
        {"through the hub's init list", R"("FadeOutOnLoad": true)", true, true, nullptr},
        {"on its own, without a hub", R"("FadeOutOnLoad": true, "InitFromGameManager": false)", false, true,
         nullptr},
        {"listed, but the scene has no hub", R"("FadeOutOnLoad": true)", false, false,
         "Fading on Fading: the scene has no GameManager, so Init never runs"},
        {"nothing to do without FadeOutOnLoad", R"("FadeOutOnLoad": false)", true, false, nullptr},
    };
    for (const Case& c : cases) {
        // The fragment carries its own trailing comma, so leaving out the hub still gives valid
        // JSON.
        const std::string hub =
            c.withHub ? R"({"id": "hub", "name": "GameManager", "components": [{"type": "GameManager"}]},)"
                      : "";
        TestWorld world(R"({"format": 1, "objects": [)" + hub +
                        R"({"id": "fading", "name": "Fading", "components": [{"type": "Fading", )" +
                        c.fadingFields +
                        R"(, "Fader": {"object": "overlay"}}]},
            {"id": "overlay", "name": "Overlay", "active": false, "components": [{"type": "FadeOverlay"}]}]})");
        ASSERT_TRUE(world.loaded()) << c.name;
        world.Step(1);
        EXPECT_EQ(world.Object("Overlay").activeSelf(), c.fades) << c.name;
        // An overlay that no fade has touched has opacity 0, while a started fade-out has already
        // set it to 1.
        EXPECT_EQ(world.Find<FadeOverlay>("Overlay").alpha, c.fades ? 1.0f : 0.0f) << c.name;
        if (c.line) {
            EXPECT_TRUE(world.log().Contains(c.line)) << c.name;
        }
    }
}

TEST_F(FadingTest, AMissingOverlayOrBadArgumentsLogAndLeaveThingsAsTheyAre) {
    TestWorld world(QuietScene());
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    Fading& fading = world.Find<Fading>("Fading");
    FadeOverlay& overlay = world.Find<FadeOverlay>("Overlay");

    fading.DoFading(FadingMode::FadeIn, 0.0f, 1.0f);
    EXPECT_TRUE(world.log().ContainsSubstring(
        "Fading.DoFading: speed 0.000000 and wait 1.000000 do not make a fade"));
    // The arguments are rejected before the overlay is touched: it is neither activated nor made
    // to block input.
    EXPECT_FALSE(world.Object("Overlay").activeSelf());
    EXPECT_FALSE(overlay.blocksInput);

    // The overlay destroyed in mid-fade: the fade ends with a line, nothing else breaks.
    fading.DoFading(FadingMode::FadeOut, 1.0f, 0.0f);
    // Five of the fade's 60 frames, so the overlay disappears while the fade is still at work.
    world.Step(5);
    Destroy(world.Object("Overlay"));
    world.Step(3);
    EXPECT_TRUE(world.log().Contains("Fading on Fading: the Fader was destroyed during the fade"));
    // Starting again without an overlay takes a different path from losing it midway, and logs a
    // different line.
    fading.DoFadingDo();
    EXPECT_TRUE(world.log().Contains("Fading on Fading: the Fader no longer exists; no fade runs"));
    // Neither the rejected fade, the interrupted one nor the one that could not start may fire the
    // end event.
    EXPECT_EQ(world.log().Count("fade end"), 0u);
}

}  // namespace
}  // namespace hw
