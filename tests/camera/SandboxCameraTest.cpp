/*
 * Loads the sandbox level and steps it frame by frame, asking as it goes whether the camera has
 * entered solid scenery or slipped under the ground. A helper turns the camera's position into the
 * name of the box at fault, or an empty string, so a failed check tells where the camera was. One
 * test sweeps the orbit around four tight hero positions, the other plays a fall into the pit and
 * the respawn. Both compare "Main Camera", the resulting view, with "FreeLookCamera", the position
 * the orbit asks for.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "platform/camerarig/FreeLookCamera.h"
#include "platform/engine/Layers.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"

namespace hw {
namespace {

const std::string kSandbox = HW_SOURCE_DIR "/content/scenes/Sandbox.json";
// How close to a solid the camera may come: less than its avoider's radius of 0.25.
constexpr float kClearance = 0.2f;

/// What of the level the real camera is in, or "" when it is clear of all of it: inside a solid
/// box or nearer to it than kClearance, or beneath one of the ground slabs, where nothing should be
/// seen from.
std::string WhereTheCameraIs(TestWorld& world) {
    const Vec3 camera = world.Object("Main Camera").transform().position();
    std::vector<BoxCollider*> boxes;
    world.engine().FindObjectsOfType(boxes);
    for (const BoxCollider* box : boxes) {
        if (box->isTrigger || !box->isActiveAndEnabled()) continue;
        const Transform& t = box->transform();
        // In the box's own space a rotated box is axis-aligned, so each axis can be tested against
        // half the size. The result is still unscaled; the loop below brings each gap back to
        // world units.
        const Vec3 local = t.InverseTransformPoint(camera) - box->center;
        const Vec3 scale = t.lossyScale();
        // The distance from the box in world units (boxes are scaled along their own axes only).
        float squaredGap = 0.0f;
        bool withinFootprint = true;
        for (int axis = 0; axis < 3; ++axis) {
            // Negative between the two faces, positive beyond them. With size 2, scale 3 and a
            // local offset of 1.5 the gap is (1.5 - 1) * 3 = 1.5 world units.
            const float outside = (std::abs(local[axis]) - box->size[axis] * 0.5f) * std::abs(scale[axis]);
            squaredGap += outside > 0.0f ? outside * outside : 0.0f;
            if (axis != 1) withinFootprint = withinFootprint && outside < 0.0f;
        }
        const std::string& name = box->sceneObject().name();
        // A point within the box on all three axes has a squared gap of 0, so this one comparison
        // covers both being inside and being too near.
        if (squaredGap < kClearance * kClearance) return "inside " + name;
        const bool slab = name == "GroundNear" || name == "GroundFar";
        if (slab && withinFootprint && local.y < 0.0f) return "beneath " + name;
    }
    return "";
}

class SandboxCameraTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }
};

TEST_F(SandboxCameraTest, OrbitingBesideTheCrateAndTheRampBlockKeepsTheCameraOutOfThem) {
    struct Spot {
        const char* name;
        Vec3 hero;
    };
    const Spot spots[] = {
        {"beside the crate", {-2.7f, 0.0f, 0.0f}},
        {"between the crate and the step", {-4.0f, 0.0f, 2.0f}},
        {"beside the ramp's top block", {-4.8f, 0.0f, 13.0f}},
        {"at the foot of the ramp", {-7.0f, 0.0f, 4.5f}},
    };
    for (const Spot& spot : spots) {
        SCOPED_TRACE(spot.name);
        TestWorld world(kSandbox);
        ASSERT_TRUE(world.loaded());
        world.Step(2);
        world.Object("Main_Player").transform().SetPosition(spot.hero);
        FreeLookCamera& freeLook = world.Find<FreeLookCamera>("FreeLookCamera");
        // Recentering would move the vertical axis away from the value that the sweep sets.
        freeLook.yAxisRecentering.enabled = false;
        int pulledIn = 0;
        for (const float vertical : {0.0f, 0.5f, 1.0f}) {
            for (int heading = -180; heading < 180; heading += 10) {
                freeLook.yAxis.value = vertical;
                freeLook.SetHeading(static_cast<float>(heading));
                // Checking both frames covers the one right after the 10-degree jump as well as
                // the one that follows.
                for (int frame = 0; frame < 2; ++frame) {
                    world.Step(1);
                    EXPECT_EQ(WhereTheCameraIs(world), "")
                        << "heading " << heading << ", vertical " << vertical;
                }
                const Vec3 wanted = world.Object("FreeLookCamera").transform().position();
                // Counts the orbit points where the view differs from what was asked for. Without
                // at least one, the spot would pass without having tested any avoidance.
                if (Magnitude(world.Object("Main Camera").transform().position() - wanted) > 0.1f) ++pulledIn;
            }
        }
        EXPECT_GT(pulledIn, 0) << "something was in the way at some heading";
    }
}

TEST_F(SandboxCameraTest, FallingIntoThePitAndRespawningKeepsTheCameraAboveTheGroundAndOutOfTheWalls) {
    TestWorld world(kSandbox);
    ASSERT_TRUE(world.loaded());
    world.Step(129);  // the opening fade
    VirtualControls& controls = world.input().virtualControls();
    controls.SetAxis("Vertical", 1.0f);  // straight ahead, into the pit
    bool fell = false;
    // The stick is held for frames 130 to 249, and the rest of the run leaves time for the fall,
    // the respawn and the camera's return.
    for (int frame = 130; frame <= 540; ++frame) {
        if (frame == 250) controls.SetAxis("Vertical", 0.0f);
        world.Step(1);
        // Latched, because the respawn lifts the hero out of the pit again before the loop ends.
        fell = fell || world.Object("Main_Player").transform().position().y < -4.0f;
        EXPECT_EQ(WhereTheCameraIs(world), "") << "frame " << frame;
    }
    EXPECT_TRUE(fell);
    const Vec3 hero = world.Object("Main_Player").transform().position();
    EXPECT_NEAR(hero.z, 10.0f, 0.01f) << "respawned at the far checkpoint";
    const Vec3 camera = world.Object("Main Camera").transform().position();
    const Vec3 wanted = world.Object("FreeLookCamera").transform().position();
    EXPECT_LT(Magnitude(camera - wanted), 0.01f) << "eased back out to the orbit";
}

}  // namespace
}  // namespace hw
