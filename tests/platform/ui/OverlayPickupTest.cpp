#include <gtest/gtest.h>

#include <string>

#include "TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/FadeOverlay.h"
#include "platform/ui/Button.h"
#include "platform/ui/Joystick.h"

namespace hw {
namespace {

// The kit's screen fader, dark and blocking as at the start of a level, over a stick centred at
// (200, 200) with a 100-pixel range and a button at the bottom-right.
const char* const kScene = R"({"format": 1, "objects": [
    { "name": "Fader", "components": [{ "type": "FadeOverlay", "alpha": 1, "blocksInput": true }] },
    { "name": "Events", "components": [{ "type": "InputDispatcher" }] },
    { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
      { "name": "Stick", "components": [{ "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
          "anchoredPosition": [200, 200], "sizeDelta": [200, 200] }, { "type": "Image" },
          { "type": "Joystick", "movementRange": 100 }] },
      { "name": "Go", "components": [{ "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
          "pivot": [1, 0], "sizeDelta": [200, 200] }, { "type": "Image" }, { "type": "Button" }] }] }]})";

void ClearFader(TestWorld& world) {
    FadeOverlay& fader = world.Find<FadeOverlay>("Fader");
    fader.alpha = 0.0f;
    fader.blocksInput = false;
}

/// Moves the mouse, or the finger 0, to `at`.
void MovePointer(TestWorld& world, bool mouse, Vec2 at) {
    if (mouse)
        world.input().MouseMove(at);
    else
        world.input().TouchEvent(0, TouchPhase::Moved, at);
}

TEST(OverlayPickup, APointerHeldFromUnderTheOverlayTakesTheStickOnceTheOverlayLetsGo) {
    struct Case {
        const char* name;
        bool mouse;                // the mouse's left button, else a finger
        bool movesAfterClearing;   // moves on in the frame after the overlay clears, else held still
    };
    const Case cases[] = {
        {"a finger that keeps moving", false, true},
        {"a finger held still", false, false},
        {"the mouse's left button", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestWorld world(kScene);
        ASSERT_TRUE(world.loaded());
        const Joystick& stick = world.Find<Joystick>("Canvas/Stick");
        world.Step(1);  // the overlay tells the UI that it blocks
        if (c.mouse) {
            world.input().MouseMove({200, 200});
            world.input().MouseButton(0, true);
        } else {
            world.input().TouchEvent(0, TouchPhase::Began, {200, 200});
        }
        world.Step(1);
        MovePointer(world, c.mouse, c.movesAfterClearing ? Vec2(240, 270) : Vec2(250, 280));
        world.Step(10);
        EXPECT_EQ(stick.value(), Vec2(0.0f)) << "the overlay stops the pointer";

        ClearFader(world);
        world.Step(1);  // the overlay lets go in this frame's late hooks
        if (c.movesAfterClearing) MovePointer(world, c.mouse, {250, 280});
        world.Step(1);
        EXPECT_NEAR(stick.value().x, 0.5f, 0.01f) << "taken where the pointer is now";
        EXPECT_NEAR(stick.value().y, 0.8f, 0.01f);

        MovePointer(world, c.mouse, {200, 150});
        world.Step(1);
        EXPECT_NEAR(stick.value().y, -0.5f, 0.01f) << "and it steers as any press would";
    }
}

TEST(OverlayPickup, APointerLiftedUnderTheOverlayReachesNothing) {
    TestWorld world(kScene);
    ASSERT_TRUE(world.loaded());
    int clicks = 0;
    world.Find<Button>("Canvas/Go").onClick.AddListener([&] { ++clicks; });
    world.Step(1);
    world.input().TouchEvent(0, TouchPhase::Began, {1180, 100});  // on the button
    world.input().TouchEvent(1, TouchPhase::Began, {200, 200});   // on the stick
    world.Step(1);
    world.input().TouchEvent(0, TouchPhase::Ended);
    world.input().TouchEvent(1, TouchPhase::Ended);
    world.Step(1);
    ClearFader(world);
    world.Step(3);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(world.Find<Joystick>("Canvas/Stick").value(), Vec2(0.0f));
    EXPECT_EQ(world.Find<Button>("Canvas/Go").pressCount(), 0) << "no press was left behind";
}

}  // namespace
}  // namespace hw
