/*
 * Runs the fade routines of a FadeOverlay frame by frame and checks its alpha, its input blocking
 * and the fading flag. That flag is read through a static call, so it has to be cleared however a
 * fade ends: by finishing, by being replaced or by its object being deactivated.
 */
#include <gtest/gtest.h>

#include "GameRegistration.h"
#include "TestWorld.h"
#include "platform/kit/FadeOverlay.h"

namespace hw {
namespace {

const char* const kScene = R"({"format": 1, "objects": [
    {"id": "fader", "name": "Fader", "components": [{"type": "FadeOverlay", "fadeDuration": 0.5}]}]})";

class FadeOverlayTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }
};

TEST_F(FadeOverlayTest, FadesOutAndBackInOverItsDurationReportingTheFade) {
    TestWorld world(kScene);
    ASSERT_TRUE(world.loaded());
    FadeOverlay& fader = world.Find<FadeOverlay>("Fader");
    EXPECT_FALSE(FadeOverlay::IsFading());

    // The routine's first part runs inside StartRoutine, so the flag and the input block are set
    // before any frame passes.
    fader.StartRoutine(fader.FadeSceneOut());
    EXPECT_TRUE(FadeOverlay::IsFading());
    EXPECT_TRUE(fader.blocksInput);
    // 15 frames are 0.25 s, half of the 0.5 s fade; the tolerance covers about one frame's change
    // of 1/30.
    world.Step(15);
    EXPECT_NEAR(fader.alpha, 0.5f, 0.04f);
    world.Step(20);
    EXPECT_EQ(fader.alpha, 1.0f);
    EXPECT_TRUE(fader.blocksInput);  // dark screens keep blocking
    EXPECT_FALSE(FadeOverlay::IsFading());

    fader.StartRoutine(fader.FadeSceneIn());
    world.Step(35);
    EXPECT_EQ(fader.alpha, 0.0f);
    EXPECT_FALSE(fader.blocksInput);
    EXPECT_FALSE(FadeOverlay::IsFading());
}

TEST_F(FadeOverlayTest, ALaterFadeTakesOverAndAStoppedOneStopsReporting) {
    TestWorld world(kScene);
    ASSERT_TRUE(world.loaded());
    FadeOverlay& fader = world.Find<FadeOverlay>("Fader");
    fader.StartRoutine(fader.FadeSceneOut());
    world.Step(15);
    // The fade out is only halfway when the fade in starts. Alpha ending at exactly 0 shows that
    // the replaced routine no longer drives it.
    fader.StartRoutine(fader.FadeSceneIn());
    world.Step(40);
    EXPECT_EQ(fader.alpha, 0.0f);
    EXPECT_FALSE(FadeOverlay::IsFading());

    fader.StartRoutine(fader.FadeSceneOut());
    world.Step(5);
    world.Object("Fader").SetActive(false);  // its routines end with it
    EXPECT_FALSE(FadeOverlay::IsFading());
}

}  // namespace
}  // namespace hw
