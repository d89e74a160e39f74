/*
 * Tests the named buttons and axes of VirtualControls together with the InputSystem that owns
 * them, since key bindings route key events into them. On-screen writes and bound keys feed the
 * same names and become visible at BeginFrame. A button is held as long as one of its sources
 * holds it, while an axis prefers its keys and falls back to the last value set.
 */
#include "platform/input/VirtualControls.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/input/InputSystem.h"

namespace hw {
namespace {

// Lists the buttons that went down this frame in the fixed order of the loop, whatever order they
// were pressed in. Other button names are not looked at.
std::string ButtonsDown(const VirtualControls& controls) {
    std::string names;
    for (const char* name : {"Jump", "Fire1", "Pause", "Space"}) {
        if (controls.GetButtonDown(name)) names += (names.empty() ? "" : " ") + std::string(name);
    }
    return names;
}

TEST(VirtualControlsKeys, DefaultKeysPressTheirButtons) {
    struct Case {
        KeyCode key;
        const char* expected;
    };
    // One key may press several buttons: Space gives "Jump Space". Several keys may also share
    // one, as Escape and P do for "Pause". Return and Z press none of the listed buttons.
    const Case cases[] = {
        {KeyCode::Space, "Jump Space"}, {KeyCode::J, "Fire1"}, {KeyCode::Escape, "Pause"},
        {KeyCode::P, "Pause"},          {KeyCode::Return, ""}, {KeyCode::Z, ""},
    };
    for (const Case& c : cases) {
        InputSystem input;
        input.KeyDown(c.key);
        input.BeginFrame(1);
        EXPECT_EQ(ButtonsDown(input.virtualControls()), c.expected) << KeyCodeName(c.key);
    }
}

TEST(VirtualControlsKeys, ButtonStaysHeldWhileAnySourceHoldsIt) {
    InputSystem input;
    VirtualControls& controls = input.virtualControls();
    // Three sources hold "Pause" from here on: the on-screen press and two keys. Two of them let
    // go before frame 2 and the last before frame 3, and only then may the up edge appear.
    controls.Press("Pause");
    input.KeyDown(KeyCode::Escape);
    input.KeyDown(KeyCode::P);
    input.BeginFrame(1);
    EXPECT_TRUE(controls.GetButtonDown("Pause"));

    input.KeyUp(KeyCode::Escape);
    controls.Release("Pause");
    input.BeginFrame(2);
    EXPECT_TRUE(controls.GetButton("Pause")) << "P is still down";
    EXPECT_FALSE(controls.GetButtonUp("Pause"));

    input.KeyUp(KeyCode::P);
    input.BeginFrame(3);
    EXPECT_TRUE(controls.GetButtonUp("Pause"));
    EXPECT_FALSE(controls.GetButton("Pause"));
}

TEST(VirtualControlsKeys, RebindingAHeldKeyMovesItsButtonsAtOnce) {
    InputSystem input;
    VirtualControls& controls = input.virtualControls();
    input.KeyDown(KeyCode::J);
    input.BeginFrame(1);
    ASSERT_TRUE(controls.GetButton("Fire1"));

    // J stays down throughout. Unbinding has to release "Fire1" and binding has to press "Fire2"
    // without a new key event, so frame 2 shows both edges.
    input.UnbindKey(KeyCode::J);
    input.BindKeyToButton(KeyCode::J, "Fire2");
    input.BeginFrame(2);
    EXPECT_TRUE(controls.GetButtonUp("Fire1"));
    EXPECT_TRUE(controls.GetButtonDown("Fire2"));

    input.KeyUp(KeyCode::J);  // must not leave "Fire1" with a negative hold that swallows a later press
    input.BeginFrame(3);
    EXPECT_TRUE(controls.GetButtonUp("Fire2"));
    controls.Press("Fire1");
    input.BeginFrame(4);
    EXPECT_TRUE(controls.GetButtonDown("Fire1"));

    // "Fire1" is still held by the press above, so J adds a second source and makes no new down
    // edge. That is why the last check uses GetButton.
    input.ResetKeyBindings();
    input.KeyDown(KeyCode::J);
    input.BeginFrame(5);
    EXPECT_FALSE(controls.GetButtonDown("Fire2"));
    EXPECT_TRUE(controls.GetButton("Fire1"));
}

TEST(VirtualControlsKeys, ClearedBindingsRouteNothing) {
    InputSystem input;
    // Removes the routing to virtual buttons and axes but not the key state itself, so GetKey
    // still sees Space.
    input.ClearKeyBindings();
    input.KeyDown(KeyCode::Space);
    input.KeyDown(KeyCode::D);
    input.BeginFrame(1);
    EXPECT_TRUE(input.GetKey(KeyCode::Space));
    EXPECT_EQ(ButtonsDown(input.virtualControls()), "");
    EXPECT_EQ(input.virtualControls().GetAxis("Horizontal"), 0.0f);
    EXPECT_EQ(input.GetAxisRaw("Horizontal"), 1.0f) << "the engine's own axis still reads the keys";
}

TEST(VirtualControlsAxes, HeldKeysWinOverTheOnScreenStick) {
    struct Case {
        const char* name;
        std::vector<KeyCode> held;
        // Value written to the on-screen axis before the keys are pressed.
        float stick;
        float expected;
    };
    // Key contributions are summed and clamped first, and the stick counts only if that leaves 0.
    // D with the right arrow gives 2, clamped to 1, and beats -0.2; A with D gives 0, so 0.4
    // shows.
    const Case cases[] = {
        {"stick alone", {}, 0.4f, 0.4f},
        {"A wins over the stick", {KeyCode::A}, 0.4f, -1.0f},
        {"right arrow", {KeyCode::RightArrow}, 0.0f, 1.0f},
        {"A and D cancel, the stick shows", {KeyCode::A, KeyCode::D}, 0.4f, 0.4f},
        {"two keys of one side clamp to 1", {KeyCode::D, KeyCode::RightArrow}, -0.2f, 1.0f},
    };
    for (const Case& c : cases) {
        InputSystem input;
        input.virtualControls().SetAxis("Horizontal", c.stick);
        for (KeyCode key : c.held) input.KeyDown(key);
        input.BeginFrame(1);
        EXPECT_FLOAT_EQ(input.virtualControls().GetAxis("Horizontal"), c.expected) << c.name;
    }
}

TEST(VirtualControlsAxes, ValuesHoldUntilSetAndChangeOnlyAtAFrame) {
    InputSystem input;
    VirtualControls& controls = input.virtualControls();
    controls.SetAxis("Vertical", 0.3f);
    controls.SetAxis("Vertical", 0.7f);
    EXPECT_EQ(controls.GetAxis("Vertical"), 0.0f);
    input.BeginFrame(1);
    EXPECT_FLOAT_EQ(controls.GetAxis("Vertical"), 0.7f) << "the last write of the frame counts";
    input.KeyDown(KeyCode::S);
    input.BeginFrame(2);
    EXPECT_FLOAT_EQ(controls.GetAxis("Vertical"), -1.0f);
    // The stick value 0.7 was hidden by S, not overwritten, so it returns without being set again.
    input.KeyUp(KeyCode::S);
    input.BeginFrame(3);
    EXPECT_FLOAT_EQ(controls.GetAxis("Vertical"), 0.7f);

    // NaN must read as 0; passed on, it would spoil every calculation that uses the axis.
    controls.SetAxis("Mouse X", std::nanf(""));
    controls.SetAxis("Mouse Y", 3.5f);
    input.BeginFrame(4);
    EXPECT_EQ(controls.GetAxis("Mouse X"), 0.0f);
    EXPECT_FLOAT_EQ(controls.GetAxis("Mouse Y"), 3.5f) << "only key contributions are clamped";
}

TEST(VirtualControlsNames, AnyNameWorksAndUnknownNamesReadEmpty) {
    InputSystem input;
    VirtualControls& controls = input.virtualControls();
    EXPECT_FALSE(controls.GetButton("Boost"));
    EXPECT_EQ(controls.GetAxis("Throttle"), 0.0f);
    // Releasing a name that was never pressed must not leave a trace or count against a later
    // press.
    controls.Release("Never pressed");
    controls.Press("Boost");
    controls.SetAxis("Throttle", 0.5f);
    // The last argument is what the key adds while held, so a binding can push an axis by less
    // than a full 1.
    input.BindKeyToAxis(KeyCode::E, "Lean", 0.25f);
    input.KeyDown(KeyCode::E);
    input.BeginFrame(1);
    EXPECT_TRUE(controls.GetButtonDown("Boost"));
    EXPECT_FLOAT_EQ(controls.GetAxis("Throttle"), 0.5f);
    EXPECT_FLOAT_EQ(controls.GetAxis("Lean"), 0.25f);
    EXPECT_FALSE(controls.GetButton("Never pressed"));
    EXPECT_FALSE(controls.GetButton("boost")) << "names are case-sensitive";
}

}  // namespace
}  // namespace hw
