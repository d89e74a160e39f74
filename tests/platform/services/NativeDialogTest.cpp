/*
 * Drives a modal yes/no dialog with simulated touches above a full-screen button. Each round shows
 * the dialog, taps its dim backdrop, then one answer, and judges the outcome by the log, the scene
 * objects and the clicks that reached the button. The last tap must count once the dialog is gone,
 * which proves that the earlier zero came from the modal and not from a dead button.
 */
#include <gtest/gtest.h>

#include "TestWorld.h"
#include "platform/engine/SceneObject.h"
#include "platform/input/InputSystem.h"
#include "platform/services/NativeDialog.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace hw {
namespace {

/// A scene with a full-screen button behind the dialog that counts its clicks in a preference.
const char* const kScene = R"({"format": 1, "objects": [
  {"name": "EventSystem", "components": [{"type": "InputDispatcher"}]},
  {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
    {"name": "Behind", "components": [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
      {"type": "Image"}, {"type": "Button"}]}]}]})";

// Presses and releases at the centre of the target, with a frame after each so that both phases
// are processed. The rectangle is read first, which is why the test steps a frame after showing
// the dialog.
void Tap(TestWorld& world, const SceneObject& target) {
    const Rect r = target.GetComponent<RectTransform>()->screenRect();
    const glm::vec2 at(r.x + r.width * 0.5f, r.y + r.height * 0.5f);
    world.input().TouchEvent(1, TouchPhase::Began, at);
    world.Step(1);
    world.input().TouchEvent(1, TouchPhase::Ended, at);
    world.Step(1);
}

// The modal catches every press behind it; Yes opens the link and closes; No only closes; one
// dialog at a time.
TEST(NativeDialog, TheModalAnswersYesOrNoAndNothingBehindItIsTouched) {
    for (const bool yes : {true, false}) {
        TestWorld world(kScene);
        world.input().SetScreenSize(1280, 720);
        int behind = 0;
        world.Find<Button>("Canvas/Behind").onClick.AddListener([&] { ++behind; });
        world.Step(1);
        ASSERT_TRUE(NativeDialog::Show(
            {"Rate us?", "Do you like Hollowick?", "Yes", "Later", "market://details?id=x"}));
        EXPECT_FALSE(NativeDialog::Show({"Again", "", "Yes", "No", ""}));
        world.Step(1);
        SceneObject* dialog = NativeDialog::Current();
        ASSERT_NE(dialog, nullptr);
        Tap(world, world.Object("NativeDialog/Dim"));
        EXPECT_EQ(behind, 0);
        Tap(world, world.Object(yes ? "NativeDialog/Box/Yes" : "NativeDialog/Box/No"));
        EXPECT_FALSE(NativeDialog::IsShowing());
        // Comparing with `yes` checks both directions: the link is logged after Yes and absent
        // after No.
        EXPECT_EQ(world.log().Contains("Open link: market://details?id=x"), yes);
        EXPECT_EQ(world.FindObject("NativeDialog"), nullptr);
        Tap(world, world.Object("Canvas/Behind"));
        EXPECT_EQ(behind, 1);
    }
}

}  // namespace
}  // namespace hw
