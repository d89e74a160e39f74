/*
 * Tests the free-look camera, whose heading and vertical axis choose a point on an orbit around
 * the hero. Orbit builds the scene, the tests write axis values or inputs directly on the
 * component, and a step turns them into a camera position. The vertical axis runs from 0 at the
 * bottom rig through 0.5 at the middle to 1 at the top, and both the orbit's shape and the noise
 * blend between neighbouring rigs. Speeds and waits are counted in frames of 1/60 s.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "TestWorld.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/FreeLookCamera.h"

namespace hw {
namespace {

// A free-look camera orbiting "Hero" at (1, 0, 2) with the default rigs; `fields` are extra fields
// of the FreeLookCamera component (a leading comma included).
std::string Orbit(const std::string& fields) {
    // `fields` lands inside the FreeLookCamera component, after the two axis entries.
    return R"({"format": 1, "objects": [
        {"name": "Main", "components": [{"type": "CameraBrain"}]},
        {"id": "hero", "name": "Hero", "position": [1, 0, 2]},
        {"name": "Free", "components": [{"type": "FreeLookCamera", "follow": {"object": "hero"},
         "xAxis": {"inputAxisName": ""}, "yAxis": {"inputAxisName": ""})" +
           fields + "}]}]}";
}

TEST(FreeLookCamera, AxisValuesPlaceTheCameraOnTheOrbit) {
    struct Case {
        const char* name;
        float heading;
        // Height and radius are interpolated linearly between the two nearest rigs. At 0.75 the
        // height is (2.5 + 4.5) / 2 = 3.5 and the radius (3 + 1.75) / 2 = 2.375.
        float vertical;
        // World position with the hero at (1, 0, 2). Heading -90 puts the camera on +x, so a
        // radius of 2.375 gives x = 3.375.
        Vec3 expected;
    };
    // Rigs: top height 4.5 radius 1.75, middle 2.5 / 3, bottom 0.4 / 1.3.
    const Case cases[] = {
        {"middle rig, heading 0 stands on -z", 0.0f, 0.5f, {1.0f, 2.5f, -1.0f}},
        {"top rig, heading 90 stands on -x", 90.0f, 1.0f, {-0.75f, 4.5f, 2.0f}},
        {"bottom rig, heading 180 stands on +z", 180.0f, 0.0f, {1.0f, 0.4f, 3.3f}},
        {"between middle and top", -90.0f, 0.75f, {3.375f, 3.5f, 2.0f}},
        {"between bottom and middle", 0.0f, 0.25f, {1.0f, 1.45f, -0.15f}},
    };
    for (const Case& c : cases) {
        TestWorld world(Orbit(""));
        ASSERT_TRUE(world.loaded());
        FreeLookCamera& free = world.Find<FreeLookCamera>("Free");
        free.SetHeading(c.heading);
        free.yAxis.value = c.vertical;
        world.Step(1);
        const Transform& main = world.Object("Main").transform();
        EXPECT_NEAR(main.position().x, c.expected.x, 1e-4f) << c.name;
        EXPECT_NEAR(main.position().y, c.expected.y, 1e-4f) << c.name;
        EXPECT_NEAR(main.position().z, c.expected.z, 1e-4f) << c.name;
        const Vec3 toTarget = Normalized(Vec3(1.0f, 0.0f, 2.0f) - main.position());
        EXPECT_NEAR(Dot(main.forward(), toTarget), 1.0f, 1e-5f) << c.name << ": looks at the follow target";
    }
}

TEST(FreeLookCamera, InputValuesTurnTheAxesBySpeedTimesFrameTime) {
    TestWorld world(Orbit(""));
    FreeLookCamera& free = world.Find<FreeLookCamera>("Free");
    free.xAxis.inputAxisValue = 0.5f;
    free.yAxis.inputAxisValue = -0.25f;
    world.Step(30);
    EXPECT_NEAR(free.xAxis.value, 75.0f, 1e-3f) << "0.5 x 300 degrees per second for half a second";
    EXPECT_NEAR(free.yAxis.value, 0.25f, 1e-4f) << "-0.25 x 2 per second for half a second";
    // Another second at this input would take the axis from 0.25 to -0.25, so it has to be held at
    // 0.
    world.Step(60);
    EXPECT_FLOAT_EQ(free.yAxis.value, 0.0f) << "the vertical axis stops at the bottom";
    EXPECT_FLOAT_EQ(free.yAxis.inputAxisValue, -0.25f) << "without an axis name the written input stays";

    free.xAxis.value = 170.0f;
    free.xAxis.inputAxisValue = 1.0f;
    // Six frames at 300 degrees per second add 30, and 170 + 30 = 200 wraps to -160.
    world.Step(6);
    EXPECT_NEAR(free.xAxis.value, -160.0f, 1e-3f) << "the heading wraps into -180..180";

    // Input has to be zero first, or the step would turn the heading and 270 could not be checked
    // as written.
    free.xAxis.inputAxisValue = 0.0f;
    free.SetHeading(270.0f);
    world.Step(1);
    EXPECT_FLOAT_EQ(free.xAxis.value, 270.0f) << "a value set by the game is kept as written";
}

TEST(FreeLookCamera, NamedInputAxisFeedsTheInputValue) {
    TestWorld world(Orbit(""));
    FreeLookCamera& free = world.Find<FreeLookCamera>("Free");
    free.xAxis.inputAxisName = "Horizontal";
    world.input().SetAxisOverride("Horizontal", -1.0f);
    // Full negative input for a tenth of a second turns the heading by -300 x 0.1 = -30 degrees.
    world.Step(6);
    EXPECT_FLOAT_EQ(free.xAxis.inputAxisValue, -1.0f);
    EXPECT_NEAR(free.xAxis.value, -30.0f, 1e-3f);
}

TEST(FreeLookCamera, VerticalRecentringAfterTheWait) {
    TestWorld world(Orbit(R"(, "yAxisRecentering": {"waitTime": 0.5, "recenteringTime": 1})"));
    FreeLookCamera& free = world.Find<FreeLookCamera>("Free");
    free.yAxis.value = 1.0f;
    world.Step(60);
    EXPECT_FLOAT_EQ(free.yAxis.value, 1.0f) << "recentring is off by default";

    free.SetRecentering(true);
    // One frame short of the wait. The idle second before recentring was switched on does not
    // count towards it.
    world.Step(29);
    EXPECT_FLOAT_EQ(free.yAxis.value, 1.0f) << "waits half a second without input";
    // Brings the total to 60 frames: 30 of waiting and 30 of moving at half an axis per second,
    // from 1 to 0.75. The tolerance allows for about one frame of movement.
    world.Step(31);
    EXPECT_NEAR(free.yAxis.value, 0.75f, 0.01f) << "then half an axis per second";

    // A single frame of small input is enough to restart the wait. The 20 frames that follow are
    // fewer than the 30 it takes.
    free.yAxis.inputAxisValue = 0.1f;
    world.Step(1);
    free.yAxis.inputAxisValue = 0.0f;
    const float afterInput = free.yAxis.value;
    world.Step(20);
    EXPECT_FLOAT_EQ(free.yAxis.value, afterInput) << "input restarts the wait";
    // Leaves time for the rest of the wait and the remaining quarter of the axis, so the value
    // must stop at 0.5 without overshooting.
    world.Step(120);
    EXPECT_FLOAT_EQ(free.yAxis.value, 0.5f) << "lands exactly on the centre";
}

TEST(FreeLookCamera, RigsByIndexWithOptionalNoise) {
    TestWorld world(Orbit(R"(, "middleRig": {"height": 2, "radius": 5, "noise": {"amplitudeGain": 0.3}})"));
    FreeLookCamera& free = world.Find<FreeLookCamera>("Free");
    // A rig has a noise channel only if the content gives it one, so callers have to check for
    // null.
    EXPECT_EQ(free.rig(FreeLookCamera::kTopRig).noiseChannel(), nullptr);
    ASSERT_NE(free.rig(FreeLookCamera::kMiddleRig).noiseChannel(), nullptr);
    EXPECT_FLOAT_EQ(free.rig(1).noiseChannel()->amplitudeGain, 0.3f);
    EXPECT_FLOAT_EQ(free.rig(1).radius, 5.0f);
    EXPECT_FLOAT_EQ(free.rig(2).height, 0.4f) << "rigs not authored keep their defaults";
    EXPECT_THROW(free.rig(3), std::out_of_range);
    EXPECT_THROW(free.rig(-1), std::out_of_range);
}

// The yaw the noise adds to the shot, read in the camera's own frame.
float SwayYaw(const FreeLookCamera& free) {
    // Removing the camera's own rotation from the shot's leaves just the added sway. DeltaAngle
    // then expresses it as the signed shortest angle from 0, whichever turn the Euler angle comes
    // back in.
    const Vec3 local = EulerAngles(Inverse(free.transform().rotation()) * free.state().rotation);
    return DeltaAngle(0.0f, local.y);
}

TEST(FreeLookCamera, RigNoiseBlendsWithTheVerticalAxis) {
    // Only yaw sways. The rigs share one noise stream and advance together, so after equal frames
    // every channel stands at the same phase and the blend weights alone set the sway.
    const std::string top =
        R"("topRig": {"height": 4.5, "radius": 1.75, "noise": {"rotationAmplitude": [0, 10, 0]}})";
    const std::string middle =
        R"("middleRig": {"height": 2.5, "radius": 3, "noise": {"rotationAmplitude": [0, 10, 0]}})";
    struct Case {
        const char* name;
        std::string rigs;
        float vertical;
        // The weights of the rigs that have a channel add up: at 0.75 top and middle give 0.5 +
        // 0.5 = 1, while at 0.25 only the middle's half counts.
        float share;  // of the full sway of one channel
    };
    // The middle rig alone has to stay first, because its sway becomes the reference for the other
    // cases.
    const Case cases[] = {
        {"middle rig alone", ", " + middle, 0.5f, 1.0f},
        {"top and middle half each", ", " + top + ", " + middle, 0.75f, 1.0f},
        {"middle half, no channel on the bottom rig", ", " + middle, 0.25f, 0.5f},
        {"bottom rig without a channel", ", " + middle, 0.0f, 0.0f},
        {"top rig's channel unused at the bottom", ", " + top, 0.0f, 0.0f},
    };
    float full = 0.0f;
    for (const Case& c : cases) {
        // A new world for each case keeps the frame count, and with it the noise phase, equal for
        // all.
        TestWorld world(Orbit(c.rigs));
        ASSERT_TRUE(world.loaded()) << c.name;
        FreeLookCamera& free = world.Find<FreeLookCamera>("Free");
        free.yAxis.value = c.vertical;
        world.Step(20);
        if (full == 0.0f) {
            full = SwayYaw(free);
            // Without a real sway the share checks below would compare zero with zero and prove
            // nothing.
            ASSERT_GT(std::abs(full), 0.1f) << "the profile sways";
        }
        EXPECT_NEAR(SwayYaw(free), full * c.share, 1e-3f) << c.name;
    }
}

}  // namespace
}  // namespace hw
