#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/VirtualCamera.h"

namespace hw {
namespace {

// A still camera at the origin with a noise channel; the real camera's placement is then the sway.
std::string Swaying(const std::string& noise) {
    return R"({"format": 1, "objects": [
        {"name": "Main", "components": [{"type": "CameraBrain"}]},
        {"name": "Cam", "components": [{"type": "VirtualCamera", "noise": )" +
           noise + "}]}]}";
}

const char* kProfile =
    R"({"positionAmplitude": [1, 0.5, 0.25], "rotationAmplitude": [0, 8, 0], "frequency": 0.7)";

Vec3 SwayAfter(int frames, const std::string& gains) {
    TestWorld world(Swaying(std::string(kProfile) + gains + "}"));
    EXPECT_TRUE(world.loaded());
    world.Step(frames);
    return world.Object("Main").transform().position();
}

float YawAfter(int frames, const std::string& gains) {
    TestWorld world(Swaying(std::string(kProfile) + gains + "}"));
    world.Step(frames);
    return DeltaAngle(0.0f, world.Object("Main").transform().eulerAngles().y);
}

TEST(NoiseChannel, AmplitudeGainScalesTheSway) {
    const Vec3 unit = SwayAfter(25, "");
    ASSERT_GT(Magnitude(unit), 0.05f) << "the profile sways at gain 1";
    EXPECT_LT(std::abs(unit.x), 1.0f + 1e-6f) << "within the amplitude";
    struct Case {
        const char* name;
        const char* gains;
        float scale;
    };
    const Case cases[] = {
        {"double", R"(, "amplitudeGain": 2)", 2.0f},
        {"idle", R"(, "amplitudeGain": 0.1)", 0.1f},
        {"off", R"(, "amplitudeGain": 0)", 0.0f},
    };
    const float unitYaw = YawAfter(25, "");
    for (const Case& c : cases) {
        const Vec3 sway = SwayAfter(25, c.gains);
        EXPECT_NEAR(sway.x, unit.x * c.scale, 1e-5f) << c.name;
        EXPECT_NEAR(sway.y, unit.y * c.scale, 1e-5f) << c.name;
        EXPECT_NEAR(sway.z, unit.z * c.scale, 1e-5f) << c.name;
        EXPECT_NEAR(YawAfter(25, c.gains), unitYaw * c.scale, 1e-3f) << c.name << ": rotation too";
    }
}

TEST(NoiseChannel, FrequencyGainScalesTheSpeedOfTheSway) {
    const Vec3 later = SwayAfter(40, "");
    const Vec3 faster = SwayAfter(20, R"(, "frequencyGain": 2)");
    EXPECT_NEAR(faster.x, later.x, 1e-4f) << "twice the speed reaches in 20 frames what 1 does in 40";
    EXPECT_NEAR(faster.y, later.y, 1e-4f);

    const Vec3 frozen = SwayAfter(40, R"(, "frequencyGain": 0)");
    const Vec3 start = SwayAfter(1, R"(, "frequencyGain": 0)");
    EXPECT_EQ(frozen, start) << "gain 0 holds the sway where it is";
}

TEST(NoiseChannel, ChangingTheFrequencyGainChangesOnlyTheSpeedFromHereOn) {
    // The game raises the gains for a shake after a while of idle sway. The sway must go on from
    // where it is, faster: 120 frames at gain 1 then 20 at gain 3 cover as much noise as 180 at
    // gain 1. (A sway of time x gain would leap to a far point of the noise instead.)
    TestWorld world(Swaying(std::string(kProfile) + "}"));
    world.Step(120);
    world.Find<VirtualCamera>("Cam").noiseChannel()->frequencyGain = 3.0f;
    world.Step(20);
    const Vec3 sped = world.Object("Main").transform().position();
    const Vec3 steady = SwayAfter(180, "");
    EXPECT_NEAR(sped.x, steady.x, 1e-4f);
    EXPECT_NEAR(sped.y, steady.y, 1e-4f);
    EXPECT_NEAR(sped.z, steady.z, 1e-4f);
}

TEST(NoiseChannel, CamerasWithoutAChannelDoNotSway) {
    TestWorld world(Swaying("null"));
    world.Step(30);
    EXPECT_EQ(world.Find<VirtualCamera>("Cam").noiseChannel(), nullptr);
    EXPECT_EQ(world.Object("Main").transform().position(), Vec3(0.0f));
}

}  // namespace
}  // namespace hw
