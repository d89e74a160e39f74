#include <gtest/gtest.h>

#include "GameRegistration.h"
#include "TestWorld.h"
#include "camera/CameraTestScenes.h"
#include "core/GameManager.h"
#include "platform/camerarig/FreeLookCamera.h"
#include "platform/input/InputSystem.h"
#include "platform/services/Device.h"

namespace hw {
namespace {

// The hub asks the device whether it is a phone or tablet; on one, a swipe in the right part of the
// screen turns the camera (elsewhere the middle mouse button does).
TEST(GameManagerMobile, TheDeviceDecidesAndATouchSwipeThenTurnsTheCamera) {
    struct Case {
        const char* name;
        bool touchscreen;
        int preference;  // "Device.Mobile"; -1 unset
        bool mobile;
    };
    const Case cases[] = {
        {"a desktop without a touchscreen", false, -1, false},
        {"a touchscreen", true, -1, true},
        {"the preference on a desktop", false, 1, true},
        {"the preference off despite a touchscreen", true, 0, false},
    };
    RegisterAllTypes();
    for (const Case& c : cases) {
        TestWorld world(test::CameraRigScene());
        ASSERT_TRUE(world.loaded()) << c.name;
        world.engine().GetSystem<Device>().SetTouchscreen(c.touchscreen);
        if (c.preference >= 0) world.prefs().SetInt(Device::kMobilePreference, c.preference);
        world.Step(1);  // the hub's init pass
        EXPECT_EQ(world.Find<GameManager>("GameManager").Mobile, c.mobile) << c.name;

        world.input().TouchEvent(0, TouchPhase::Began, {700, 300});
        world.Step(1);
        world.input().TouchEvent(0, TouchPhase::Moved, {750, 320});
        world.Step(1);
        const FreeLookCamera& freeLook = world.Find<FreeLookCamera>("FreeLook");
        // A 50-pixel swipe to the right turns the camera on a phone and not on a desktop.
        if (c.mobile)
            EXPECT_GT(freeLook.xAxis.inputAxisValue, 0.0f) << c.name;
        else
            EXPECT_EQ(freeLook.xAxis.inputAxisValue, 0.0f) << c.name;
    }
}

}  // namespace
}  // namespace hw
