#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "CameraTestScenes.h"
#include "TestWorld.h"
#include "camera/CameraManager.h"
#include "core/GameManager.h"
#include "platform/camerarig/FreeLookCamera.h"
#include "platform/input/InputSystem.h"

namespace hw {
namespace {

// The free-look camera of the rig scene turns its heading at 300 degrees per second of input and
// its vertical axis at 2 per second.
class CameraTurningTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }

    void Load(const std::string& managerFields = "") {
        world.reset();  // the scene's managers are found anew only once the old ones are gone
        world = std::make_unique<TestWorld>(test::CameraRigScene(managerFields));
        ASSERT_TRUE(world->loaded());
        world->Step(1);
    }
    FreeLookCamera& freeLook() { return world->Find<FreeLookCamera>("FreeLook"); }
    GameManager& hub() { return world->Find<GameManager>("GameManager"); }

    std::unique_ptr<TestWorld> world;
};

TEST_F(CameraTurningTest, ADragTurnsTheHeadingByTheSameAnglePerPixelAtEveryFrameRate) {
    struct Case {
        const char* name;
        bool touch;  // a swipe on a phone, else a middle-button drag
        float frameTime;
        std::string fields;
        float degreesPerPixel;
    };
    const Case cases[] = {
        {"middle-button drag at 60 frames per second", false, 1.0f / 60.0f, "", 0.2f},
        {"middle-button drag at 30 frames per second", false, 1.0f / 30.0f, "", 0.2f},
        {"middle-button drag at 144 frames per second", false, 1.0f / 144.0f, "", 0.2f},
        {"swipe at 60 frames per second", true, 1.0f / 60.0f, "", 0.2f},
        {"swipe at 30 frames per second", true, 1.0f / 30.0f, "", 0.2f},
        {"an authored sensitivity", false, 1.0f / 60.0f, R"(, "DragDegreesPerPixel": 0.5)", 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.fields);
        hub().Mobile = c.touch;
        InputSystem& input = world->input();
        if (c.touch) {
            input.TouchEvent(0, TouchPhase::Began, {700, 300});
        } else {
            input.MouseMove({700, 300});
            input.MouseButton(CameraManager::kMiddleMouseButton, true);
        }
        world->Step(1, c.frameTime);
        const float heading = freeLook().xAxis.value;
        const float vertical = freeLook().yAxis.value;
        // 60 pixels right and 15 up, over two frames.
        for (const Vec2& at : {Vec2(730, 310), Vec2(760, 315)}) {
            if (c.touch)
                input.TouchEvent(0, TouchPhase::Moved, at);
            else
                input.MouseMove(at);
            world->Step(1, c.frameTime);
        }
        if (c.touch)
            input.TouchEvent(0, TouchPhase::Ended);
        else
            input.MouseButton(CameraManager::kMiddleMouseButton, false);
        world->Step(3, c.frameTime);
        EXPECT_NEAR(freeLook().xAxis.value - heading, 60.0f * c.degreesPerPixel, 1e-3f);
        // The vertical axis keeps the rig's proportion: 2 per second against 300 degrees per second.
        EXPECT_NEAR(freeLook().yAxis.value - vertical, 15.0f * c.degreesPerPixel * 2.0f / 300.0f, 1e-5f);
    }
}

TEST_F(CameraTurningTest, TheCameraStickTurnsTheFreeLookAtItsSpeedWhileThePlayerHasControl) {
    struct Case {
        const char* name;
        Vec2 tilt;  // the virtual "Mouse X" / "Mouse Y", as a controller's right stick writes them
        bool mobile;
        bool middleHeld;
        bool control;
        float degrees;   // heading turned in half a second
        float vertical;  // vertical axis moved in half a second
    };
    // At full tilt 120 degrees per second, and the vertical axis 120 / 300 of its speed of 2.
    const Case cases[] = {
        {"full tilt right and up", {1, 1}, false, false, true, 60.0f, 0.4f},
        {"half tilt left and down", {-0.5f, -0.5f}, false, false, true, -30.0f, -0.2f},
        {"a middle-button drag takes over", {1, 1}, false, true, true, 0.0f, 0.0f},
        {"without control", {1, 1}, false, false, false, 0.0f, 0.0f},
        {"on a phone the swipes steer", {1, 1}, true, false, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load();
        hub().Mobile = c.mobile;
        hub().SetControlls(c.control);
        world->input().MouseButton(CameraManager::kMiddleMouseButton, c.middleHeld);
        world->Step(1);
        const float heading = freeLook().xAxis.value;
        const float vertical = freeLook().yAxis.value;
        VirtualControls& controls = world->input().virtualControls();
        controls.SetAxis("Mouse X", c.tilt.x);
        controls.SetAxis("Mouse Y", c.tilt.y);
        world->Step(30);
        controls.SetAxis("Mouse X", 0.0f);
        controls.SetAxis("Mouse Y", 0.0f);
        world->Step(2);
        EXPECT_NEAR(freeLook().xAxis.value - heading, c.degrees, 1e-3f);
        EXPECT_NEAR(freeLook().yAxis.value - vertical, c.vertical, 1e-5f);
    }
}

}  // namespace
}  // namespace hw
