/*
 * Tests buttons of the immediate-mode GUI, which are declared anew in each pass, by simulating the
 * mouse and running the pass twice a frame as a runner does. A small component counts what Button
 * returns, so a click reported in both passes would show as two. The second test reads the widget
 * list that a pass leaves behind.
 */
#include "platform/ui/ImmediateGui.h"

#include <gtest/gtest.h>

#include "TestWorld.h"

namespace hw {
namespace {

/// A GUI-pass component drawing one button 500 × 70 at (700, 75) in GUI coordinates, counting clicks.
class GuiButtonCounter final : public Component {
public:
    int clicks = 0;
    void OnGui() override {
        if (ImmediateGui::Button({700, 75, 500, 70}, "Show Interstitial")) ++clicks;
    }
};

void RegisterTestTypes() {
    TypeRegistry::Global().Register<GuiButtonCounter, Component>("TestGuiButtonCounter");
}

/// One frame as the desktop runner runs it: the frame, then the GUI pass (twice: layout and paint).
void Frame(TestWorld& world) {
    world.Step(1);
    world.engine().RunGuiPass();
    world.engine().RunGuiPass();
}

TEST(ImmediateGuiButtons, AClickRegistersOnceHoweverManyPassesRun) {
    RegisterTestTypes();
    struct Case {
        const char* name;
        Vec2 press, release;  // input pixels: origin bottom-left; the button spans y = 575 … 645
        int expected;
    };
    // GUI y counts down from the top of a 720-pixel screen: the button's 75 to 145 becomes 645
    // down to 575 in input pixels. The last case presses at input y 120, which would hit the
    // button if it were taken as a GUI coordinate, but it lies at GUI y 600.
    const Case cases[] = {
        {"press and release inside", {900, 600}, {910, 610}, 1},
        {"released outside", {900, 600}, {900, 500}, 0},
        {"pressed outside", {900, 500}, {900, 600}, 0},
        {"GUI rectangles count from the top", {900, 120}, {900, 120}, 0},
    };
    for (const Case& c : cases) {
        TestWorld world(
            R"({"format": 1, "objects": [{ "name": "Ads", "components": [{ "type": "TestGuiButtonCounter" }] }]})");
        ASSERT_TRUE(world.loaded());
        world.input().MouseMove(c.press);
        world.input().MouseButton(0, true);
        Frame(world);
        world.input().MouseMove(c.release);
        world.input().MouseButton(0, false);
        Frame(world);
        // A further frame without new input: a click that lingered after the release would be
        // counted again here.
        Frame(world);
        EXPECT_EQ(world.Find<GuiButtonCounter>("Ads").clicks, c.expected) << c.name;
    }
}

TEST(ImmediateGuiButtons, EachPassRebuildsTheWidgetsTheRunnerDraws) {
    RegisterTestTypes();
    TestWorld world(
        R"({"format": 1, "objects": [{ "name": "Ads", "components": [{ "type": "TestGuiButtonCounter" }] }]})");
    world.input().MouseMove({900, 600});
    Frame(world);
    const auto widgets = world.engine().GetSystem<ImmediateGui>().widgets();
    ASSERT_EQ(widgets.size(), 1u) << "the second pass replaced the first";
    EXPECT_EQ(widgets[0].text, "Show Interstitial");
    // The mouse at input (900, 600) is at GUI y 120, inside the button, so it is hot without any
    // press.
    EXPECT_TRUE(widgets[0].hot);
    EXPECT_EQ(widgets[0].rect.y, 75.0f);
}

}  // namespace
}  // namespace hw
