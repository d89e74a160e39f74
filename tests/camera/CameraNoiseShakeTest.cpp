/*
 * Steps a complete camera rig scene frame by frame and checks how a shake raises the noise gains
 * and how they sink back to rest. The fixture runs one frame before each of its tests, so the
 * gains have begun to settle when a test body starts. A test then starts a shake, steps a counted
 * number of 1/60 s frames and compares the gains with hand-worked values.
 */
#include "camera/CameraNoiseShake.h"

#include <gtest/gtest.h>

#include <memory>

#include "CameraTestScenes.h"
#include "TestWorld.h"
#include "platform/camerarig/FreeLookCamera.h"
#include "platform/engine/Time.h"

namespace hw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;

// The rig scene's main free-look camera has noise on its top and bottom rigs only; the fixed one on
// all three.
class CameraNoiseShakeTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        world = std::make_unique<TestWorld>(test::CameraRigScene());
        ASSERT_TRUE(world->loaded());
        world->Step(1);
    }
    CameraNoiseShake& shaker() { return world->Find<CameraNoiseShake>("CameraManager"); }
    // The rig asked for must have noise, since the channel pointer is dereferenced; FreeLook's
    // middle rig therefore cannot be read through here.
    NoiseChannel& channel(const char* camera, int rig) {
        return *world->Find<FreeLookCamera>(camera).rig(rig).noiseChannel();
    }
    std::unique_ptr<TestWorld> world;
};

TEST_F(CameraNoiseShakeTest, EveryChannelSettlesTowardsIdleByOneGainUnitPerSecond) {
    // Authored at gain 1 and 1: the first frame ran the before-first-frame step and a frame step.
    EXPECT_NEAR(channel("FreeLook", FreeLookCamera::kTopRig).amplitudeGain, 1.0f - 2 * kFrame, 1e-5f);
    EXPECT_FLOAT_EQ(channel("FreeLook", FreeLookCamera::kTopRig).frequencyGain, 1.0f) << "already idle";
    EXPECT_FALSE(world->Find<FreeLookCamera>("FreeLook").middleRig.noise.has_value()) << "passed by";

    // The gains are set within the call, before another frame runs, and FixedCam gets them
    // although its object is inactive.
    shaker().ShakeCamera(0.25f);
    for (int rig : {0, 1, 2}) {
        EXPECT_FLOAT_EQ(channel("FixedCam", rig).amplitudeGain, 0.5f) << rig;
        EXPECT_FLOAT_EQ(channel("FixedCam", rig).frequencyGain, 10.0f) << rig;
    }
    world->Step(24);  // 0.4 s
    // 0.5 less 0.4 s at one unit per second is 0.1, which is also the floor where the amplitude
    // rests.
    EXPECT_NEAR(channel("FreeLook", FreeLookCamera::kBottomRig).amplitudeGain, 0.1f, 1e-4f);
    EXPECT_NEAR(channel("FreeLook", FreeLookCamera::kBottomRig).frequencyGain, 10.0f - 0.4f - kFrame, 1e-3f)
        << "the routine's own settle step at 0.25 s adds one frame's worth";
    // Frequency needs 9 s to fall from 10 to 1, so these 540 frames pass that point and show that
    // it stops there.
    world->Step(9 * 60);
    EXPECT_FLOAT_EQ(channel("FixedCam", FreeLookCamera::kMiddleRig).frequencyGain, 1.0f);
    EXPECT_FLOAT_EQ(channel("FixedCam", FreeLookCamera::kMiddleRig).amplitudeGain, 0.1f);
}

TEST_F(CameraNoiseShakeTest, ShakesSetTheGainsOnlyAtTheirStartAndWaitInGameTime) {
    shaker().ShakeCamera_Custom(1.0f, 2.0f, 4.0f);
    world->Step(30);
    shaker().Noise_Shake(0.5f);  // a second shake while the first one waits
    EXPECT_FLOAT_EQ(channel("FreeLook", 0).amplitudeGain, 0.5f);
    // 40 frames take off about 0.67, leaving roughly 9.33, just under the 9.4 checked below.
    world->Step(40);
    EXPECT_LT(channel("FreeLook", 0).frequencyGain, 10.0f - 0.6f)
        << "the first shake's end does not raise them again";

    Time::SetTimeScale(0.0f);
    shaker().ShakeCamera(0.1f);
    world->Step(20);
    EXPECT_FLOAT_EQ(channel("FreeLook", 0).amplitudeGain, 0.5f) << "frozen time: no settling";
    Time::SetTimeScale(1.0f);
    world->Step(1);
    EXPECT_LT(channel("FreeLook", 0).amplitudeGain, 0.5f);
}

TEST(CameraNoiseShakeWithoutCameras, ShakesNothingAndSaysWhy) {
    RegisterAllTypes();
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Shaker", "components": [ { "type": "CameraNoiseShake" } ] } ]})");
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    world.Find<CameraNoiseShake>("Shaker").ShakeCamera(0.1f);
    // Ten frames are about 0.17 s, so the 0.1 s shake also runs out with no camera set.
    world.Step(10);
    EXPECT_TRUE(world.log().Contains("CameraNoiseShake on Shaker: _virtualCamera[0] is not set"));
    EXPECT_FALSE(world.log().ContainsSubstring(" failed"));
}

}  // namespace
}  // namespace hw
