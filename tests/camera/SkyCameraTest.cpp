/*
 * Drives a sky camera in a one-object scene through simulated input and checks its start pose, its
 * motion and its zoom. The camera looks at a focus point that input pushes across the ground
 * plane, and it stays the current distance behind that point along its view. Expected speeds are
 * worked out from frames of 1/60 s, so the step counts in the tests are part of the arithmetic and
 * have to change together with the camera's rates.
 */
#include "camera/SkyCamera.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/math/Math.h"
#include "platform/render/Camera.h"

namespace hw {
namespace {

// The heading of 70 degrees and the position are there to be overridden: the tests expect the
// camera to face world forward and to orbit the origin.
const char* const kSky = R"({"format": 1, "objects": [
    { "name": "Sky", "position": [3, 4, 5], "rotation": [0, 70, 0],
      "components": [ { "type": "Camera" }, { "type": "SkyCamera" } ] } ]})";

class SkyCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterAllTypes();
        world = std::make_unique<TestWorld>(kSky);
        ASSERT_TRUE(world->loaded());
    }
    SkyCamera& sky() { return world->Find<SkyCamera>("Sky"); }
    Transform& view() { return world->Object("Sky").transform(); }

    std::unique_ptr<TestWorld> world;
};

TEST_F(SkyCameraTest, StartsAtTheMiddleDistanceLookingDownAtTheInclineFacingTheWorldsForward) {
    // Checked before the first step, so the distance and the orientation must already be in place
    // once the scene has loaded.
    EXPECT_FLOAT_EQ(sky().currentDistance(), 30.0f);
    const Vec3 forward = view().forward();
    EXPECT_NEAR(forward.x, 0.0f, 1e-6f) << "the authored heading of 70 degrees is dropped";
    EXPECT_NEAR(forward.y, -std::sqrt(0.5f), 1e-6f) << "looking down";
    EXPECT_NEAR(forward.z, std::sqrt(0.5f), 1e-6f);
    world->Step(1);
    // With no input the camera sits currentDistance behind the focus point (the origin) along its view.
    EXPECT_NEAR(Distance(view().position(), sky().focusPoint()), 30.0f, 1e-4f);
    // Looking down at 45 degrees, the camera's height is 30 * 0.7071, about 21.2.
    EXPECT_NEAR(view().position().y, 30.0f * std::sqrt(0.5f), 1e-4f);
}

TEST_F(SkyCameraTest, FullDiagonalInputMovesTheFocusPointByExactlySpeedPerFrameOnceRampedUp) {
    world->input().SetAxisOverride("Horizontal", 1.0f);
    world->input().SetAxisOverride("Vertical", 1.0f);
    // 50 units/s² × 1/60 s per frame: the 10 units/frame target speed is reached in 12 frames.
    world->Step(11);
    // Eleven frames give 11 * 50/60, about 9.17, just short of the target.
    EXPECT_LT(Magnitude(sky().velocity()), 10.0f) << "still ramping up";
    world->Step(1);
    EXPECT_NEAR(Magnitude(sky().velocity()), 10.0f, 1e-4f);
    for (int frame = 0; frame < 5; ++frame) {
        const Vec3 before = sky().focusPoint();
        world->Step(1);
        const Vec3 step = sky().focusPoint() - before;
        // The diagonal is normalised: 7.07 on each axis makes a step of length 10. The velocity is
        // applied per frame, without a further multiplication by the frame time.
        EXPECT_NEAR(step.x, 10.0f / std::sqrt(2.0f), 1e-4f);
        EXPECT_FLOAT_EQ(step.y, 0.0f);
        EXPECT_NEAR(step.z, 10.0f / std::sqrt(2.0f), 1e-4f);
    }
    const Vec3 offset = view().position() - sky().focusPoint();
    EXPECT_NEAR(Magnitude(offset), 30.0f, 1e-3f) << "the camera follows the focus point";
}

TEST_F(SkyCameraTest, WithoutInputItComesToRestAtTheDecceleration) {
    world->input().SetAxisOverride("Horizontal", 1.0f);
    world->Step(30);
    ASSERT_NEAR(sky().velocity().x, 10.0f, 1e-4f);
    world->input().SetAxisOverride("Horizontal", 0.0f);
    world->Step(1);
    // One frame of braking takes off 70/60, about 1.17, leaving 8.83.
    EXPECT_NEAR(sky().velocity().x, 10.0f - 70.0f / 60.0f, 1e-4f);
    world->Step(8);  // 9 × 70/60 > 10
    // Nine frames could take off 10.5, more than the speed of 10. The exact comparison shows that
    // braking stops at zero and does not reverse the motion.
    EXPECT_EQ(sky().velocity(), Vec3(0.0f));
    const Vec3 rest = sky().focusPoint();
    world->Step(3);
    EXPECT_EQ(sky().focusPoint(), rest);
}

TEST_F(SkyCameraTest, ZoomFollowsTheScrollWheelWithinTheLimits) {
    struct Case {
        const char* name;
        float scroll;
        float expected;
    };
    const Case cases[] = {
        {"scrolling away zooms in", 3.0f, 27.0f},
        {"scrolling back zooms out", -4.5f, 34.5f},
        {"clamps at the near limit", 100.0f, 10.0f},
        {"clamps at the far limit", -100.0f, 50.0f},
    };
    // A new world for each case puts the distance back to 30 before the scroll is applied.
    for (const Case& c : cases) {
        TestWorld w(kSky);
        w.input().SetAxisOverride("Mouse ScrollWheel", c.scroll);
        w.Step(1);
        EXPECT_FLOAT_EQ(w.Find<SkyCamera>("Sky").currentDistance(), c.expected) << c.name;
        w.Step(1);
        // The override stays set, so the second frame scrolls again: 30 goes to 27 and then 24,
        // while a clamped distance stays at its limit.
        const float again = std::clamp(c.expected - c.scroll, 10.0f, 50.0f);
        EXPECT_FLOAT_EQ(w.Find<SkyCamera>("Sky").currentDistance(), again) << c.name << ", second frame";
    }
}

TEST_F(SkyCameraTest, ReadsTheEnginesOwnAxesNotTheOnScreenControls) {
    world->input().virtualControls().SetAxis("Horizontal", 1.0f);
    world->Step(5);
    EXPECT_EQ(sky().focusPoint(), Vec3(0.0f)) << "the on-screen stick does not move it";
    // The key is not released, so it still counts as held during both of the following frames.
    world->input().KeyDown(KeyCode::D);
    world->Step(2);
    EXPECT_GT(sky().focusPoint().x, 0.0f) << "a key does";
}

}  // namespace
}  // namespace hw
