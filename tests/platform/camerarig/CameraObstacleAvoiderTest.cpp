/*
 * Checks that a virtual camera's shot is pulled towards its target when something blocks the line
 * between them, and that it eases back afterwards. Scene and Wall assemble the JSON, a TestWorld
 * runs it, and ShotDistance measures the brain's output. That output is distinct from the camera
 * object's own transform, which keeps showing the wanted place. Damping is measured in frames, 30
 * of them being half a second. The constants repeat numbers written in the JSON, so both have to
 * change together.
 */
#include "platform/camerarig/CameraObstacleAvoider.h"

#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/VirtualCamera.h"

namespace hw {
namespace {

constexpr float kFrame = 1.0f / 60.0f;
// World position of the "Target" child in Scene: the hero stands at the origin and the child sits
// one unit up.
const Vec3 kTarget{0.0f, 1.0f, 0.0f};
constexpr float kWanted = 5.0f;  // the camera wants to stand 5 units behind the target, on -z
// Must equal the "cameraRadius" in Scene, since expected distances subtract it from the distance
// to the wall.
constexpr float kRadius = 0.2f;

/// A hero (tagged "Player", with its own capsule round the look-at target) and a camera that wants
/// to stand 5 units behind the target, avoiding obstacles on the Default layer. `objects` are
/// further scene objects (a leading comma included), `avoider` extra avoider fields, `heroChildren`
/// extra children of the hero.
std::string Scene(const std::string& objects, const std::string& avoider = "",
                  const std::string& heroChildren = "") {
    // `avoider` is appended after the default fields, so a test may repeat a key such as
    // "minimumDistance". These tests count on the later value winning.
    return R"({"format": 1, "objects": [
        {"id": "hero", "name": "Hero", "tag": "Player", "components": [
            {"type": "CapsuleCollider", "radius": 0.4, "height": 1.8, "center": [0, 0.9, 0]}],
         "children": [{"id": "target", "name": "Target", "position": [0, 1, 0]})" +
           heroChildren + R"(]},
        {"name": "Main", "components": [{"type": "CameraBrain"}]},
        {"name": "Cam", "components": [
            {"type": "VirtualCamera", "follow": {"object": "target"}, "lookAt": {"object": "target"},
             "followOffset": [0, 0, -5]},
            {"type": "CameraObstacleAvoider", "collideAgainst": ["Default"], "ignoreTag": "Player",
             "cameraRadius": 0.2, "minimumDistance": 0.3, "pullInDamping": 0, "easeOutDamping": 0.5)" +
           avoider + R"(}]})" + objects + "]}";
}

// A wall across the line, its near face 2.25 units behind the target.
std::string Wall(const std::string& fields = "", const std::string& collider = "") {
    // The box is 0.5 deep after scaling and centred at 2.5, so the near face lies at 2.5 - 0.25 =
    // 2.25. `fields` goes on the object and `collider` on its component, each with its own leading
    // comma.
    return R"(, {"name": "Wall", "position": [0, 1, -2.5], "scale": [3, 3, 0.5])" + fields +
           R"(, "components": [{"type": "BoxCollider")" + collider + "}]}";
}

// Reads the brain's output because the Cam object stays at the wanted 5 units even when the shot
// is pulled in.
float ShotDistance(TestWorld& world) {
    return Magnitude(world.Find<CameraBrain>("Main").output().position - kTarget);
}

TEST(CameraObstacleAvoider, TheShotStopsBeforeObstaclesOnTheChosenLayersOnly) {
    struct Case {
        const char* name;
        std::string scene;
        float expected;  // distance of the shot from the target
    };
    // The plain wall stops the shot at 2.25 - 0.2 = 2.05. A minimum of 3 is larger and overrides
    // that. In the case against the wall, the near face is 0.1 behind the target, so subtracting
    // the radius would go below zero. The minimum of 0.05 applies instead and still lies before
    // the wall. The cape has no tag of its own and is ignored through its tagged parent.
    const Case cases[] = {
        {"nothing in the way but the hero's own capsule", Scene(""), kWanted},
        {"a wall on a collide-against layer", Scene(Wall()), 2.25f - kRadius},
        {"a wall on another layer", Scene(Wall(R"(, "layer": "Props")")), kWanted},
        {"a trigger", Scene(Wall("", R"(, "isTrigger": true)")), kWanted},
        {"a wall with the ignore tag", Scene(Wall(R"(, "tag": "Player")")), kWanted},
        {"a part of the ignored hero",
         Scene("", "",
               R"(, {"name": "Cape", "position": [0, 1, -2.5], "scale": [3, 3, 0.5],
                     "components": [{"type": "BoxCollider"}]})"),
         kWanted},
        {"a wall nearer than the minimum distance", Scene(Wall(), R"(, "minimumDistance": 3)"), 3.0f},
        {"the target against a wall: the camera stays on its near side",
         Scene(R"(, {"name": "Wall", "position": [0, 1, -0.2], "scale": [3, 3, 0.2],
                     "components": [{"type": "BoxCollider"}]})",
               R"(, "minimumDistance": 0.05)"),
         0.05f},
        {"without a radius the line itself stops", Scene(Wall(), R"(, "cameraRadius": 0)"), 2.25f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world(c.scene);
        ASSERT_TRUE(world.loaded());
        // One frame is enough because Scene sets the pull-in damping to 0.
        world.Step(1);
        EXPECT_NEAR(ShotDistance(world), c.expected, 1e-3f);
        const CameraBrain& brain = world.Find<CameraBrain>("Main");
        // The dot product of two unit vectors is 1 only when they point the same way, so this
        // checks the aim without comparing rotations.
        EXPECT_NEAR(Dot(Rotate(brain.output().rotation, Vec3Forward()),
                        Normalized(kTarget - brain.output().position)),
                    1.0f, 1e-5f)
            << "still facing the target";
        EXPECT_EQ(world.Find<CameraObstacleAvoider>("Cam").occluded(), c.expected < kWanted);
        EXPECT_NEAR(world.Object("Cam").transform().position().z, -kWanted, 1e-4f)
            << "the camera's object shows where it wants to be";
    }
}

TEST(CameraObstacleAvoider, PullsInBeforeAnObstacleAndEasesBackOutOnceItIsGone) {
    struct Case {
        const char* name;
        float pullInDamping;
    };
    for (const Case c : {Case{"moving in at once", 0.0f}, Case{"moving in over half a second", 0.5f}}) {
        SCOPED_TRACE(c.name);
        // The wall is loaded inactive so that the camera first settles at its full distance. The
        // appended damping replaces the 0 that Scene writes.
        TestWorld world(Scene(Wall(R"(, "active": false)"), ", \"pullInDamping\": " + std::to_string(c.pullInDamping)));
        ASSERT_TRUE(world.loaded());
        const float blocked = 2.25f - kRadius;
        world.Step(10);
        EXPECT_NEAR(ShotDistance(world), kWanted, 1e-4f);

        world.Object("Wall").SetActive(true);
        world.Step(1);
        if (c.pullInDamping > 0.0f) {
            EXPECT_LT(ShotDistance(world), kWanted);
            EXPECT_GT(ShotDistance(world), blocked) << "on its way in";
            // Completes 30 frames since the wall appeared, the full damping time of 0.5 s. One
            // percent of the 2.95 units to travel may remain, about 0.03.
            world.Step(29);
            EXPECT_NEAR(ShotDistance(world), blocked, 0.01f * (kWanted - blocked) + 1e-3f)
                << "99 % of the way after the damping time";
            world.Step(60);
        }
        EXPECT_NEAR(ShotDistance(world), blocked, 1e-3f);

        world.Object("Wall").SetActive(false);
        // Taken before the next step, so it is still the blocked distance and gives the first
        // frame of the loop something to exceed.
        float last = ShotDistance(world);
        for (int frame = 1; frame <= 30; ++frame) {
            world.Step(1);
            const float now = ShotDistance(world);
            EXPECT_GT(now, last) << "frame " << frame << ": easing out steadily";
            EXPECT_LT(now, kWanted) << "frame " << frame;
            last = now;
            // Guards against easing that arrives far too early: after 15 of 30 frames the shot
            // must still be more than 0.05 short.
            if (frame == 15) {
                EXPECT_LT(now, kWanted - 0.05f) << "not there after half the time";
            }
        }
        EXPECT_NEAR(last, kWanted, 0.01f * (kWanted - blocked) + 1e-3f) << "99 % of the way after 0.5 s";
        world.Step(60);
        EXPECT_NEAR(ShotDistance(world), kWanted, 1e-3f);
    }
}

TEST(CameraObstacleAvoider, AShrinkingOrbitIsFollowedAtOnceAndAStillTargetNeverDrifts) {
    TestWorld world(Scene(""));
    ASSERT_TRUE(world.loaded());
    VirtualCamera& camera = world.Find<VirtualCamera>("Cam");
    world.Step(1);
    // The wanted distance itself drops from 5 to 2 with a clear line. Ease-out damping must not
    // apply here, or the shot would lag behind the new orbit.
    camera.followOffset = Vec3(0, 0, -2);
    world.Step(1);
    EXPECT_NEAR(ShotDistance(world), 2.0f, 1e-4f) << "not eased: nothing was in the way";
    // Two seconds without any change would expose an error that builds up from frame to frame.
    world.Step(120);
    EXPECT_NEAR(ShotDistance(world), 2.0f, 1e-4f);
}

TEST(CameraObstacleAvoider, ACameraWithoutTargetsOrWithTheAvoiderOffStandsWhereItIs) {
    {
        TestWorld world(Scene(Wall()));
        ASSERT_TRUE(world.loaded());
        world.Find<CameraObstacleAvoider>("Cam").SetEnabled(false);
        world.Step(1);
        EXPECT_NEAR(ShotDistance(world), kWanted, 1e-4f) << "switched off";
        world.Find<CameraObstacleAvoider>("Cam").SetEnabled(true);
        // Damping is 0 for pulling in, so the shot goes from 5 to 2.05 within this frame.
        world.Step(1);
        EXPECT_NEAR(ShotDistance(world), 2.25f - kRadius, 1e-3f) << "switched back on: straight in";
    }
    {
        TestWorld world(Scene(Wall()));
        ASSERT_TRUE(world.loaded());
        VirtualCamera& camera = world.Find<VirtualCamera>("Cam");
        camera.SetFollow(nullptr);
        camera.SetLookAt(nullptr);
        // With no follow target nothing places the camera, so the test puts it behind the wall by
        // hand. The shot stays there because there is no target to draw a line to.
        world.Object("Cam").transform().SetPosition({0, 1, -5});
        world.Step(1);
        EXPECT_NEAR(world.Find<CameraBrain>("Main").output().position.z, -5.0f, 1e-4f);
        EXPECT_FALSE(world.Find<CameraObstacleAvoider>("Cam").occluded());
    }
}

}  // namespace
}  // namespace hw
