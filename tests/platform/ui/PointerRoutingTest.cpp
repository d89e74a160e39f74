/*
 * Drives mouse and touch events through a scene's input dispatcher and checks which UI element or
 * world object reacts. Tests load a JSON scene into a TestWorld, feed it input, step a frame so
 * the event is routed, and then compare recorded clicks, release counts or the answers of
 * UiSystem. Press and release land in separate frames, because the mouse helpers step after each.
 * Positions are screen pixels on 1280 × 720 with y growing upwards, so a centred element sits
 * round (640, 360).
 */
#include "platform/ui/UiSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "TestWorld.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/PanelGroup.h"
#include "platform/ui/VirtualButton.h"

namespace hw {
namespace {

/// Counts the pointer releases that reach it, as a game component reacting to OnPointerUp would.
class PointerUpCounter final : public Component {
public:
    int ups = 0;
    void OnPointerUp() override { ++ups; }
};

// Makes the counter creatable from JSON under the name the scenes use, so it has to run before
// such a scene is loaded. Each test that needs it calls it itself and can run alone; the
// registration may therefore repeat within one process.
void RegisterTestTypes() {
    TypeRegistry::Global().Register<PointerUpCounter, Component>("TestPointerUpCounter");
}

// Two 200 × 200 buttons on a 1280 × 720 screen overlapping between x = 590 and 740; "High" is the later
// sibling, so it is drawn over "Low".
const char* const kOverlap = R"({"format": 1, "objects": [
    { "name": "Events", "components": [{ "type": "InputDispatcher" }] },
    { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
      { "name": "Low", "components": [{ "type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [0, 0] },
          { "type": "Image" }, { "type": "Button" }] },
      { "name": "High", "components": [{ "type": "RectTransform", "sizeDelta": [200, 200], "anchoredPosition": [50, 0] },
          { "type": "Image" }, { "type": "Button" }, { "type": "PanelGroup" }],
        "children": [{ "name": "Caption", "components": [{ "type": "RectTransform", "sizeDelta": [80, 20] },
          { "type": "TextLabel", "text": "Go", "raycastTarget": true }] }] } ] }]})";

// Moves before pressing, so the button goes down at the given point and not where the pointer was
// left. The step lets the dispatcher see the press before a later release.
void PressMouse(TestWorld& world, Vec2 at) {
    world.input().MouseMove(at);
    world.input().MouseButton(0, true);
    world.Step(1);
}

void ReleaseMouse(TestWorld& world, Vec2 at) {
    world.input().MouseMove(at);
    world.input().MouseButton(0, false);
    world.Step(1);
}

void ClickMouse(TestWorld& world, Vec2 at) {
    PressMouse(world, at);
    ReleaseMouse(world, at);
}

// Records clicks in order, names separated by single spaces, so one string comparison checks both
// who was clicked and how often. The listeners hold a pointer to the log, so it must stay in place
// while a watched button can still be clicked.
struct ClickLog {
    std::string clicked;
    void Watch(Button& button, const std::string& name) {
        button.onClick.AddListener([this, name] { clicked += (clicked.empty() ? "" : " ") + name; });
    }
};

TEST(PointerRouting, TheClickGoesToTheTopmostInteractableElement) {
    struct Case {
        const char* name;
        std::function<void(TestWorld&)> change;
        const char* expected;
    };
    // Low covers x 540 to 740 and High x 590 to 790, both y 260 to 460. High's caption covers only
    // x 650 to 730 and y 350 to 370. An empty expectation means the press is swallowed: High still
    // blocks Low although it does not react itself.
    const Case cases[] = {
        {"the later sibling is on top", [](TestWorld&) {}, "High"},
        {"a caption passes presses to its button", [](TestWorld&) {}, "High"},
        {"a non-interactable top button swallows the press",
         [](TestWorld& w) { w.Find<Button>("Canvas/High").interactable = false; }, ""},
        {"a group that switches interaction off",
         [](TestWorld& w) { w.Find<PanelGroup>("Canvas/High").interactable = false; }, ""},
        {"a group that does not block input lets the press through",
         [](TestWorld& w) { w.Find<PanelGroup>("Canvas/High").blocksInput = false; }, "Low"},
        {"an image that is no raycast target",
         [](TestWorld& w) {
             w.Find<Image>("Canvas/High").raycastTarget = false;
             w.Object("Canvas/High/Caption").SetActive(false);
         },
         "Low"},
        {"an inactive element", [](TestWorld& w) { w.Object("Canvas/High").SetActive(false); }, "Low"},
        {"a group at opacity 0 still takes the press",
         [](TestWorld& w) { w.Find<PanelGroup>("Canvas/High").alpha = 0; }, "High"},
    };
    for (const Case& c : cases) {
        TestWorld world(kOverlap);
        ASSERT_TRUE(world.loaded());
        ClickLog log;
        log.Watch(world.Find<Button>("Canvas/Low"), "Low");
        log.Watch(world.Find<Button>("Canvas/High"), "High");
        c.change(world);
        // The test point is chosen by the case's name: one containing "caption" clicks (690, 360),
        // on the label, and the others click (600, 300), in the overlap but off the label.
        // Renaming a case can therefore move its click.
        const bool onCaption = std::string(c.name).find("caption") != std::string::npos;
        ClickMouse(world, onCaption ? Vec2(690, 360) : Vec2(600, 300));
        EXPECT_EQ(log.clicked, c.expected) << c.name;
        ClickMouse(world, {560, 300});  // only Low is there
        // Low answers at (560, 300) whatever was done to High. The log then reads "High Low", "Low
        // Low" or, after a swallowed press, just "Low".
        EXPECT_EQ(log.clicked, std::string(c.expected) + (*c.expected ? " " : "") + "Low") << c.name;
    }
}

TEST(PointerRouting, AClickNeedsTheReleaseOverTheSameControl) {
    TestWorld world(kOverlap);
    ClickLog log;
    log.Watch(world.Find<Button>("Canvas/Low"), "Low");
    Button& high = world.Find<Button>("Canvas/High");
    log.Watch(high, "High");

    // (700, 300) is on High, below its caption, and (1000, 300) is outside both buttons. The
    // second attempt starts on Low alone and ends on High, and neither of the two may click.
    PressMouse(world, {700, 300});
    EXPECT_TRUE(high.isPressed());
    ReleaseMouse(world, {1000, 300});
    EXPECT_FALSE(high.isPressed());
    PressMouse(world, {560, 300});
    ReleaseMouse(world, {700, 300});
    EXPECT_EQ(log.clicked, "") << "pressed on one button, released on another";

    // Finger 3 shows that a touch need not be finger 0 to click. Ended is sent without a position,
    // after the finger was last reported at (720, 310), still inside High.
    world.input().TouchEvent(3, TouchPhase::Began, {700, 300});
    world.Step(1);
    world.input().TouchEvent(3, TouchPhase::Moved, {720, 310});
    world.Step(1);
    world.input().TouchEvent(3, TouchPhase::Ended);
    world.Step(1);
    EXPECT_EQ(log.clicked, "High") << "touches click like the mouse, moving within the button is fine";
}

TEST(PointerRouting, TheHigherCanvasIsOnTopWhateverTheOrderOfActivation) {
    // Both buttons cover the same 300 × 300 square in the middle, so only the canvas order can
    // decide between them. Front comes first in the scene and still has to win with order 5.
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Events", "components": [{ "type": "InputDispatcher" }] },
        { "name": "Front", "components": [{ "type": "Canvas", "sortingOrder": 5 }], "children": [
          { "name": "B", "components": [{ "type": "RectTransform", "sizeDelta": [300, 300] }, { "type": "Image" }, { "type": "Button" }] }] },
        { "name": "Back", "components": [{ "type": "Canvas" }], "children": [
          { "name": "B", "components": [{ "type": "RectTransform", "sizeDelta": [300, 300] }, { "type": "Image" }, { "type": "Button" }] }] }]})");
    ClickLog log;
    log.Watch(world.Find<Button>("Front/B"), "Front");
    log.Watch(world.Find<Button>("Back/B"), "Back");
    ClickMouse(world, {640, 360});
    // Raising Back above Front's 5 while the scene runs must reverse the outcome of the same
    // click.
    world.Find<Canvas>("Back").sortingOrder = 9;
    ClickMouse(world, {640, 360});
    EXPECT_EQ(log.clicked, "Front Back");
}

TEST(PointerRouting, NoInputReachesTheUiWhileTheDispatcherIsInactive) {
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Events", "components": [{ "type": "InputDispatcher" }] },
        { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
          { "name": "Ok", "components": [{ "type": "RectTransform", "sizeDelta": [200, 200] }, { "type": "Image" }, { "type": "Button" }] },
          { "name": "Jump", "components": [{ "type": "RectTransform", "anchoredPosition": [400, 0] }, { "type": "Image" },
            { "type": "VirtualButton", "buttonName": "Jump" }] }] }]})");
    ClickLog log;
    log.Watch(world.Find<Button>("Canvas/Ok"), "Ok");
    world.input().TouchEvent(1, TouchPhase::Began, {1040, 360});  // holds the on-screen jump button
    // Two frames: the first routes the touch to the widget, the second makes the virtual button
    // readable.
    world.Step(2);
    ASSERT_TRUE(world.input().virtualControls().GetButton("Jump"));

    // The finger is still down here, so the release seen next comes from the dispatcher going
    // inactive and not from the touch.
    world.Object("Events").SetActive(false);
    world.Step(1);
    EXPECT_TRUE(world.input().virtualControls().GetButtonUp("Jump")) << "held buttons let go";
    ClickMouse(world, {640, 360});
    EXPECT_EQ(log.clicked, "");
    // The mouse rests on Ok at (640, 360), so only the inactive dispatcher explains the answer; −1
    // stands for the mouse.
    EXPECT_FALSE(world.engine().GetSystem<UiSystem>().IsPointerOverUi(-1));

    world.Object("Events").SetActive(true);
    // The log must hold one "Ok", not two: the click made during the pause is lost and not
    // delivered late.
    ClickMouse(world, {640, 360});
    EXPECT_EQ(log.clicked, "Ok");
}

TEST(PointerRouting, TouchOverUiIsAnsweredPerFinger) {
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Events", "components": [{ "type": "InputDispatcher" }] },
        { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
          { "name": "Pad", "components": [{ "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [0, 0],
              "pivot": [0, 0], "sizeDelta": [300, 300] }, { "type": "Image" }] },
          { "name": "Hint", "components": [{ "type": "RectTransform", "anchorMin": [1, 1], "anchorMax": [1, 1],
              "pivot": [1, 1], "sizeDelta": [300, 100] }, { "type": "TextLabel", "text": "Swipe to look" }] },
          { "name": "Glass", "components": [{ "type": "RectTransform", "anchorMin": [1, 0], "anchorMax": [1, 0],
              "pivot": [1, 0], "sizeDelta": [300, 300] }, { "type": "Image" }, { "type": "PanelGroup", "blocksInput": false }] }] }]})");
    // Pad covers (0, 0) to (300, 300), Hint (980, 620) to (1280, 720) and Glass (980, 0) to (1280,
    // 300), so each of these fingers except 1 starts inside a rectangle. Only Pad both catches the
    // pointer and blocks input.
    world.input().TouchEvent(0, TouchPhase::Began, {100, 100});   // on the pad
    world.input().TouchEvent(1, TouchPhase::Began, {640, 360});   // on nothing
    world.input().TouchEvent(2, TouchPhase::Began, {1200, 700});  // on a caption
    world.input().TouchEvent(4, TouchPhase::Began, {1200, 100});  // on an image that lets input through
    world.Step(1);
    UiSystem& ui = world.engine().GetSystem<UiSystem>();
    EXPECT_TRUE(ui.IsPointerOverUi(0));
    EXPECT_FALSE(ui.IsPointerOverUi(1));
    EXPECT_FALSE(ui.IsPointerOverUi(2)) << "captions do not catch the pointer";
    EXPECT_FALSE(ui.IsPointerOverUi(4));
    EXPECT_FALSE(ui.IsPointerOverUi(7)) << "a finger that is not on the screen";

    world.input().TouchEvent(0, TouchPhase::Moved, {400, 100});  // slides off the pad
    world.Step(1);
    EXPECT_FALSE(ui.IsPointerOverUi(0)) << "the answer follows the finger";

    // Finger 1 is far from the pad yet counts as over the UI, so the component names the overlay
    // and does not bound it. The same component is passed again to lift the block, and both
    // changes show without a frame in between.
    const Component& overlay = world.Find<Image>("Canvas/Pad");
    ui.SetOverlayBlocking(overlay, true);
    EXPECT_TRUE(ui.IsPointerOverUi(1)) << "a blocking overlay covers everything";
    ui.SetOverlayBlocking(overlay, false);
    EXPECT_FALSE(ui.IsPointerOverUi(1));
}

TEST(PointerRouting, ReleasingThePrimaryPointerOverThePressedObjectCallsOnPointerUp) {
    RegisterTestTypes();
    struct Case {
        const char* name;
        int finger;  // −1: the mouse
        Vec2 press, release;
        int expected;
    };
    // Card covers x 490 to 790 and y 210 to 510, and the icon is centred on (640, 300) inside it.
    // The icon has no counter, so a release over it has to climb to Card. A release on the card
    // without a press there counts for nothing.
    const Case cases[] = {
        {"mouse press and release on the card", -1, {640, 360}, {650, 370}, 1},
        {"released over its icon: the card still handles it", -1, {640, 360}, {640, 300}, 1},
        {"released elsewhere", -1, {640, 360}, {100, 100}, 0},
        {"pressed elsewhere", -1, {100, 100}, {640, 360}, 0},
        {"the first touch", 0, {640, 360}, {640, 360}, 1},
    };
    for (const Case& c : cases) {
        TestWorld world(R"({"format": 1, "objects": [
            { "name": "Events", "components": [{ "type": "InputDispatcher" }] },
            { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
              { "name": "Card", "components": [{ "type": "RectTransform", "sizeDelta": [300, 300] }, { "type": "Image" },
                  { "type": "TestPointerUpCounter" }],
                "children": [{ "name": "Icon", "components": [{ "type": "RectTransform", "anchoredPosition": [0, -60] },
                  { "type": "Image" }] }] }] }]})");
        ASSERT_TRUE(world.loaded());
        if (c.finger < 0) {
            PressMouse(world, c.press);
            ReleaseMouse(world, c.release);
        } else {
            world.input().TouchEvent(c.finger, TouchPhase::Began, c.press);
            world.Step(1);
            world.input().TouchEvent(c.finger, TouchPhase::Ended, c.release);
            world.Step(1);
        }
        EXPECT_EQ(world.Find<PointerUpCounter>("Canvas/Card").ups, c.expected) << c.name;
    }
}

TEST(PointerRouting, ASecondFingerAndTheWorldPickerFollowTheSameRule) {
    RegisterTestTypes();
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Events", "components": [{ "type": "InputDispatcher" }] },
        { "name": "Crate", "components": [{ "type": "TestPointerUpCounter" }] },
        { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
          { "name": "Card", "components": [{ "type": "RectTransform", "sizeDelta": [300, 300] }, { "type": "Image" },
              { "type": "TestPointerUpCounter" }] }] }]})");
    SceneObject& crate = world.Object("Crate");
    // Stands in for the physics layer's ray from the camera: the crate fills the left of the screen.
    world.engine().GetSystem<UiSystem>().SetWorldPicker(
        [&crate](Vec2 p) { return p.x < 300 ? &crate : nullptr; });

    // Finger 0 lands first, on neither the card nor the crate, and is the primary pointer from
    // then on. Finger 1's whole press and release on the card must leave the counter at 0.
    world.input().TouchEvent(0, TouchPhase::Began, {1000, 100});
    world.input().TouchEvent(1, TouchPhase::Began, {640, 360});
    world.Step(1);
    world.input().TouchEvent(1, TouchPhase::Ended);
    world.Step(1);
    EXPECT_EQ(world.Find<PointerUpCounter>("Canvas/Card").ups, 0) << "only the primary pointer";
    world.input().TouchEvent(0, TouchPhase::Ended);
    world.Step(1);

    // Both touches are up by now, so the mouse can act as the primary pointer. At x = 100 the card
    // is out of reach and the picker returns the crate.
    ClickMouse(world, {100, 360});
    EXPECT_EQ(world.Find<PointerUpCounter>("Crate").ups, 1);
    ClickMouse(world, {640, 360});
    EXPECT_EQ(world.Find<PointerUpCounter>("Crate").ups, 1) << "the UI is in front of the world";
    EXPECT_EQ(world.Find<PointerUpCounter>("Canvas/Card").ups, 1);
}

TEST(ButtonListeners, RemoveAllListenersKeepsTheAuthoredCalls) {
    TestWorld world(R"({"format": 1, "objects": [
        { "name": "Events", "components": [{ "type": "InputDispatcher" }] },
        { "id": "flag", "name": "Flag" },
        { "name": "Canvas", "components": [{ "type": "Canvas" }], "children": [
          { "name": "Skip", "components": [{ "type": "RectTransform" }, { "type": "Image" }, { "type": "Button",
              "onClick": [{ "target": { "object": "flag" }, "operation": "SetActive", "args": [false] }] }] }] }]})");
    Button& skip = world.Find<Button>("Canvas/Skip");
    int old = 0, replacement = 0;
    skip.onClick.AddListener([&old] { ++old; });
    // Only listeners added from code are dropped here; the SetActive call written in the scene
    // survives. One click must therefore run the replacement once, leave the old listener alone
    // and still switch Flag off.
    skip.onClick.RemoveAllListeners();
    skip.onClick.AddListener([&replacement] { ++replacement; });
    ClickMouse(world, {640, 360});
    EXPECT_EQ(old, 0);
    EXPECT_EQ(replacement, 1);
    EXPECT_FALSE(world.Object("Flag").activeSelf()) << "the authored call still runs";

    skip.interactable = false;
    skip.Click();
    EXPECT_EQ(replacement, 1) << "clicking from code respects interactable";
}

}  // namespace
}  // namespace hw
