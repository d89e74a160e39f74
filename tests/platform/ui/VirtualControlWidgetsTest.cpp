/*
 * Plays fingers on an on-screen joystick and an on-screen button and reads the result back from
 * the virtual controls. A touch reaches the widget through the dispatcher in one frame, and the
 * axis or button shows the change a frame later, which is why the tests step twice before reading
 * a touch's effect there. Both widgets live in one scene whose canvas scale of 2 makes each unit
 * two pixels.
 */
#include "platform/ui/Joystick.h"

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/VirtualButton.h"

namespace hw {
namespace {

// A stick centred at (200, 200) with a 100-unit range on a canvas of scale 2 (so 200 pixels), and a
// jump button at the bottom-right.
const char* const kControls = R"({"format": 1, "objects": [
    { "name": "Events", "components": [{ "type": "InputDispatcher" }] },
    { "name": "Canvas", "components": [{ "type": "Canvas", "scaleFactor": 2 }], "children": [
      { "name": "Stick", "components": [{ "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
          "anchoredPosition": [100, 100], "sizeDelta": [150, 150] }, { "type": "Image" },
          { "type": "Joystick", "movementRange": 100, "deadZone": 0.1, "handle": { "object": "thumb" } }],
        "children": [{ "id": "thumb", "name": "Thumb", "components": [{ "type": "RectTransform", "sizeDelta": [50, 50] }] }] },
      { "name": "Jump", "components": [{ "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
          "pivot": [1, 0], "sizeDelta": [100, 100] }, { "type": "Image" }, { "type": "VirtualButton", "buttonName": "Jump" }] }] }]})";

TEST(JoystickWidget, ThePointerOffsetFeedsTheVirtualAxes) {
    struct Case {
        const char* name;
        Vec2 drag;  // screen pixels from the stick's centre
        Vec2 expected;
    };
    // Offsets are divided by the 200-pixel range: 100 up gives 0.5, not rescaled for the dead
    // zone. (400, −400) is shortened to length 1, hence 0.7071 each way. (10, 10) has length 14.1,
    // or 0.07 of the range, which is under the dead zone of 0.1.
    const Case cases[] = {
        {"full right", {200, 0}, {1, 0}},
        {"half up", {0, 100}, {0, 0.5f}},
        {"past the range, diagonally", {400, -400}, {0.70710678f, -0.70710678f}},
        {"inside the dead zone", {10, 10}, {0, 0}},
    };
    for (const Case& c : cases) {
        TestWorld world(kControls);
        ASSERT_TRUE(world.loaded());
        const VirtualControls& axes = world.input().virtualControls();
        // The press is off-centre, yet the expected values count from the centre, so where the
        // finger lands does not shift them. Later points may leave the box, as the stick keeps
        // following the finger that pressed it.
        world.input().TouchEvent(0, TouchPhase::Began, {210, 210});  // inside the stick's 300-pixel box
        world.Step(1);
        world.input().TouchEvent(0, TouchPhase::Moved, Vec2(200, 200) + c.drag);
        world.Step(1);
        EXPECT_NEAR(world.Find<Joystick>("Canvas/Stick").value().x, c.expected.x, 1e-5f) << c.name;
        world.Step(1);  // virtual controls are read from the next frame on
        EXPECT_NEAR(axes.GetAxis("Horizontal"), c.expected.x, 1e-5f) << c.name;
        EXPECT_NEAR(axes.GetAxis("Vertical"), c.expected.y, 1e-5f) << c.name;
        // The thumb moves in canvas units, so full deflection is 100 and not 200.
        EXPECT_NEAR(world.Find<RectTransform>("Canvas/Stick/Thumb").anchoredPosition.x, c.expected.x * 100,
                    1e-3f)
            << c.name;

        world.input().TouchEvent(0, TouchPhase::Ended);
        world.Step(2);
        EXPECT_EQ(axes.GetAxis("Horizontal"), 0.0f) << c.name << ": released";
        EXPECT_EQ(axes.GetAxis("Vertical"), 0.0f) << c.name;
    }
}

TEST(JoystickWidget, SwitchingTheStickOffRecentresIt) {
    TestWorld world(kControls);
    // 100 pixels right of the centre is half the range. The finger stays down while the stick goes
    // inactive, so the zero cannot come from a release.
    world.input().TouchEvent(0, TouchPhase::Began, {300, 200});
    world.Step(2);
    ASSERT_NEAR(world.input().virtualControls().GetAxis("Horizontal"), 0.5f, 1e-5f);
    world.Object("Canvas/Stick").SetActive(false);
    world.Step(1);
    EXPECT_EQ(world.input().virtualControls().GetAxis("Horizontal"), 0.0f);
}

TEST(VirtualButtonWidget, HoldsItsButtonWhileAnyFingerHoldsIt) {
    TestWorld world(kControls);
    const VirtualControls& buttons = world.input().virtualControls();
    // Jump covers x 1080 to 1280 and y 0 to 200, so both fingers land on it.
    world.input().TouchEvent(0, TouchPhase::Began, {1200, 50});
    world.Step(2);
    EXPECT_TRUE(buttons.GetButtonDown("Jump"));
    world.input().TouchEvent(1, TouchPhase::Began, {1210, 60});
    world.Step(1);
    world.input().TouchEvent(0, TouchPhase::Ended);
    world.Step(2);
    EXPECT_TRUE(buttons.GetButton("Jump")) << "the second finger still holds it";
    // The second finger joined a button already held, so no new press is reported.
    EXPECT_FALSE(buttons.GetButtonDown("Jump"));
    world.input().TouchEvent(1, TouchPhase::Ended);
    world.Step(2);
    EXPECT_FALSE(buttons.GetButton("Jump"));
    EXPECT_FALSE(world.Find<VirtualButton>("Canvas/Jump").held());
}

}  // namespace
}  // namespace hw
