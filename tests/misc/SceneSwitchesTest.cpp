/*
 * Builds small scenes from JSON, runs them frame by frame in a TestWorld and checks what single
 * components do to their objects: hiding at the start, leaving a template copy, closing on a key
 * release and following the pointer. Each test registers the types before it builds its world,
 * because the scene text names components by type. Input is fed to the world first and its effect
 * is read after the next Step.
 */
#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "misc/Cursor.h"
#include "platform/input/InputSystem.h"
#include "platform/render/Camera.h"

namespace hw {
namespace {

TEST(DisableEm, HidesItsObjectBeforeTheFirstFrame) {
    RegisterAllTypes();
    TestWorld world(
        R"({"format": 1, "objects": [ { "name": "EditorOnly", "components": [ { "type": "disable_em" } ] } ]})");
    EXPECT_TRUE(world.Object("EditorOnly").activeSelf());
    world.Step(1);
    // The object passes whether it is missing or merely inactive, so the lookup comes first and
    // keeps a null result from being dereferenced.
    EXPECT_FALSE(world.FindObject("EditorOnly") && world.FindObject("EditorOnly")->activeSelf());
}

TEST(Unchild, LeavesACopyOfTheTemplateAtItsPositionTurnedAsTheTemplate) {
    RegisterAllTypes();
    TestWorld world(
        R"({"format": 1, "objects": [ { "name": "Crate", "position": [2, 1, 4], "rotation": [0, 10, 0],
        "components": [ { "type": "Unchild", "Death_Particle": "templates/ShowcasePuff.json" } ] } ]})");
    world.Step(1);
    SceneObject* puff = world.FindObject("ShowcasePuff");
    ASSERT_NE(puff, nullptr);
    EXPECT_EQ(puff->transform().parent(), nullptr) << "a root of its own";
    EXPECT_EQ(puff->transform().position(), Vec3(2, 1, 4));
    // The crate is yawed by 10 degrees, so 270 and 45 can only match if its rotation is not added
    // to that of the template.
    const Vec3 euler = puff->transform().eulerAngles();
    EXPECT_NEAR(euler.x, 270.0f, 1e-3f);
    EXPECT_NEAR(euler.y, 45.0f, 1e-3f);
}

TEST(GoAwayAtEscapeKey, ClosesItsObjectWhenTheBackKeyIsReleased) {
    RegisterAllTypes();
    TestWorld world(
        R"({"format": 1, "objects": [ { "name": "Panel", "components": [ { "type": "GoAwayAtEscapeKey" } ] } ]})");
    world.input().KeyDown(KeyCode::Escape);
    // Three frames with the key down show that neither the press nor holding it closes the panel.
    world.Step(3);
    EXPECT_TRUE(world.Object("Panel").activeSelf()) << "held, not yet released";
    world.input().KeyUp(KeyCode::Escape);
    world.Step(1);
    EXPECT_FALSE(world.Object("Panel").activeSelf());
}

// A camera 10 units up looking straight down at a ground plate on "Ground" (x, z in -5..5) with a
// crate on the default layer standing on it at x = 2.
const char* const kCursorScene = R"({"format": 1, "objects": [
    { "name": "View", "position": [0, 10, 0], "rotation": [90, 0, 0], "components": [ { "type": "Camera", "isMain": true } ] },
    { "name": "Ground", "layer": "Ground", "position": [0, -0.5, 0],
      "components": [ { "type": "BoxCollider", "size": [10, 1, 10] } ] },
    { "name": "Crate", "position": [2, 1, 0], "components": [ { "type": "BoxCollider", "size": [2, 2, 2] } ] },
    { "name": "Marker", "position": [0, 0, 0], "components": [ { "type": "Cursor" } ] } ]})";

TEST(Cursor, FollowsThePointerOverTheGroundLayerOnly) {
    RegisterAllTypes();
    TestWorld world(kCursorScene);
    const Camera& camera = world.Find<Camera>("View");
    struct Case {
        const char* name;
        Vec3 aimAt;     // the world point the pointer is put over
        Vec3 expected;  // where the marker then is
    };
    // The second ray starts at (0, 10, 0) and is at (1.6, 2, -0.4) when it reaches the height of
    // the crate's top, which spans x 1..3 and z -1..1. It must pass through to y = 0. The third
    // point, x = 30, is beyond the plate's edge at 5.
    const Case cases[] = {
        {"over the ground", {-3, 0, 1}, {-3, 0, 1}},
        {"through the crate to the ground below it", {2, 0, -0.5f}, {2, 0, -0.5f}},
        {"over nothing: it stays", {30, 0, 0}, {2, 0, -0.5f}},
    };
    // The cases share one world and depend on their order: the last one expects the marker where
    // the second one left it.
    for (const Case& c : cases) {
        const Vec3 screen = camera.WorldToScreenPoint(c.aimAt);
        world.input().MouseMove({screen.x, screen.y});
        world.Step(1);
        const Vec3 at = world.Object("Marker").transform().position();
        EXPECT_NEAR(at.x, c.expected.x, 1e-3f) << c.name;
        EXPECT_NEAR(at.y, c.expected.y, 1e-3f) << c.name;
        EXPECT_NEAR(at.z, c.expected.z, 1e-3f) << c.name;
    }
}

}  // namespace
}  // namespace hw
