/*
 * Checks that separately written systems are connected when a world runs: the camera brain with
 * the camera beside it, and the fade overlay with the UI system's pointer query.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/kit/FadeOverlay.h"
#include "platform/render/Camera.h"
#include "platform/ui/UiSystem.h"

namespace hw {
namespace {

TEST(ServiceWiring, TheBrainGivesTheLiveFieldOfViewToItsCamera) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Main Camera", "components": [{"type": "Camera"}, {"type": "CameraBrain"}]},
        {"name": "Wide", "components": [{"type": "VirtualCamera", "priority": 10, "fieldOfView": 75}]}]})");
    ASSERT_TRUE(world.loaded());
    // The brain sits on the same object as the Camera and copies the lens of the virtual camera
    // into it; 75 can only come from the Wide object.
    world.Step(2);
    EXPECT_FLOAT_EQ(world.Find<Camera>("Main Camera").fieldOfView, 75.0f);
}

TEST(ServiceWiring, ABlockingFaderStopsPointerInput) {
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "EventSystem", "components": [{"type": "InputDispatcher"}]},
        {"name": "Fader", "components": [{"type": "FadeOverlay", "alpha": 1, "blocksInput": true}]}]})");
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    UiSystem& ui = world.engine().GetSystem<UiSystem>();
    EXPECT_TRUE(ui.IsPointerOverUi(-1)) << "the dark, blocking overlay covers the screen";
    // Alpha stays at 1 here, so blocksInput alone decides whether the overlay takes the pointer,
    // not how dark it is.
    world.Find<FadeOverlay>("Fader").blocksInput = false;
    world.Step(1);
    EXPECT_FALSE(ui.IsPointerOverUi(-1));
    world.Find<FadeOverlay>("Fader").blocksInput = true;
    world.Step(1);
    // No frame runs between the deactivation and the query, so the release cannot depend on a
    // later update of the overlay.
    world.Object("Fader").SetActive(false);
    EXPECT_FALSE(ui.IsPointerOverUi(-1)) << "a deactivated overlay releases the pointer at once";
}

}  // namespace
}  // namespace hw
