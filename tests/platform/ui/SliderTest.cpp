/*
 * Exercises a slider's value rules and its visible side: clamping, rounding and notification, the
 * anchors of fill and handle, dragging, and the state dump. The tests load one scene whose slider
 * runs to 10 but is authored at 14, so each starts from a value clamped to 10. Listeners are
 * attached after loading and therefore count only later changes.
 */
#include "platform/ui/Slider.h"

#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/scene/StateDump.h"

namespace hw {
namespace {

const char* const kBar = R"({"format": 1, "objects": [
    { "name": "Events", "components": [{ "type": "InputDispatcher" }] },
    { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
      { "id": "bar", "name": "Bar", "components": [{ "type": "RectTransform", "sizeDelta": [400, 40] },
          { "type": "Slider", "maxValue": 10, "value": 14, "fillRect": { "object": "fill" }, "handleRect": { "object": "knob" } }],
        "children": [
          { "id": "fill", "name": "Fill", "components": [{ "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] }, { "type": "Image" }] },
          { "id": "knob", "name": "Knob", "components": [{ "type": "RectTransform", "sizeDelta": [20, 40] }, { "type": "Image" }] }] }] }]})";

TEST(SliderValues, SetValueClampsRoundsAndNotifiesOnlyOnChange) {
    struct Case {
        const char* name;
        bool whole;
        float set;
        float expected;
        int notifications;
    };
    const Case cases[] = {
        {"inside the range", false, 2.5f, 2.5f, 1},
        {"above the maximum", false, 99.0f, 10.0f, 0},  // already 10 after the clamp at creation
        {"below the minimum", false, -3.0f, 0.0f, 1},
        {"whole numbers round", true, 3.4f, 3.0f, 1},
        {"not a number", false, std::nanf(""), 0.0f, 1},
    };
    for (const Case& c : cases) {
        TestWorld world(kBar);
        ASSERT_TRUE(world.loaded());
        Slider& slider = world.Find<Slider>("Canvas/Bar");
        EXPECT_FLOAT_EQ(slider.value(), 10.0f) << "the authored value is clamped at creation";
        // Switched before the listener is added, so a change it might cause is not counted.
        if (c.whole) slider.SetWholeNumbers(true);
        int notified = 0;
        slider.onValueChanged.AddListener([&notified] { ++notified; });
        slider.SetValue(c.set);
        EXPECT_FLOAT_EQ(slider.value(), c.expected) << c.name;
        EXPECT_EQ(notified, c.notifications) << c.name;
        // Not a number is the telling case: it equals nothing, not even itself, so it has to be
        // turned into 0 before the comparison with the current value, or this second call would
        // notify again.
        slider.SetValue(c.set);
        EXPECT_EQ(notified, c.notifications) << c.name << ": the same value again";
        // No case leaves the value at 5, so this is a real change and the count stays only because
        // the call is silent.
        slider.SetValueWithoutNotify(5.0f);
        EXPECT_EQ(notified, c.notifications) << c.name;
    }
}

TEST(SliderValues, NarrowingTheRangeClampsTheValueAndTheBarFollows) {
    TestWorld world(kBar);
    Slider& slider = world.Find<Slider>("Canvas/Bar");
    int notified = 0;
    slider.onValueChanged.AddListener([&notified] { ++notified; });
    slider.SetMaxValue(4.0f);
    EXPECT_FLOAT_EQ(slider.value(), 4.0f);
    EXPECT_EQ(notified, 1);
    slider.SetValue(1.0f);
    // 1 on a range of 0 to 4 is a quarter. The fill spans anchors 0 to 0.25, hence 0.25 × 400 =
    // 100 pixels, and the handle's anchor moves to the same place.
    EXPECT_FLOAT_EQ(slider.normalizedValue(), 0.25f);
    const RectTransform& fill = world.Find<RectTransform>("Canvas/Bar/Fill");
    EXPECT_FLOAT_EQ(fill.anchorMax.x, 0.25f);
    EXPECT_FLOAT_EQ(fill.anchorMin.x, 0.0f);
    EXPECT_FLOAT_EQ(world.Find<RectTransform>("Canvas/Bar/Knob").anchorMin.x, 0.25f);
    EXPECT_NEAR(fill.screenRect().width, 100.0f, 1e-3f);
}

TEST(SliderValues, DraggingAlongTheBarSetsTheValueAndDumpsShowIt) {
    TestWorld world(kBar);
    Slider& slider = world.Find<Slider>("Canvas/Bar");
    // The bar spans x = 440 … 840 on the 1280-pixel screen.
    world.input().MouseMove({540, 360});
    world.input().MouseButton(0, true);
    world.Step(1);
    // The press alone sets the value: (540 − 440) / 400 = 0.25 of a range of 10 gives 2.5.
    EXPECT_FLOAT_EQ(slider.value(), 2.5f);
    world.input().MouseMove({2000, 360});
    world.Step(1);
    EXPECT_FLOAT_EQ(slider.value(), 10.0f) << "dragging past the end stops at the maximum";
    world.input().MouseButton(0, false);
    world.Step(1);

    slider.interactable = false;
    // The left end would set 0 if the slider still took input.
    world.input().MouseMove({440, 360});
    world.input().MouseButton(0, true);
    world.Step(1);
    EXPECT_FLOAT_EQ(slider.value(), 10.0f) << "not interactable";

    const Json dump = DumpState(world.engine());
    const Json* fields = nullptr;
    for (const Json& o : dump["objects"])
        if (o["path"] == "Canvas/Bar") fields = &o["components"][1]["fields"];
    ASSERT_NE(fields, nullptr);
    EXPECT_EQ((*fields)["value"], 10.0);
    EXPECT_EQ((*fields)["normalizedValue"], 1.0);
}

}  // namespace
}  // namespace hw
