/*
 * Plays a camera shot inside a small dialogue level and checks who has the camera, the player's
 * controls and the HUD focus as frames go by. A test loads the level with the shot settings it
 * needs, starts the shot with Focus, and steps the world until the timer or FocusEnd ends it. The
 * shot's hooks write lines to the log, so timing is measured by counting frames until a line
 * appears. Conversations and shots hold the same focus, so several tests overlap the two and check
 * that the controls come back only when the last holder lets go.
 */
#include "camera/CameraFocus.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "TestWorld.h"
#include "camera/CameraManager.h"
#include "core/GameManager.h"
#include "levelflow/DialogueManager.h"
#include "levelflow/DialogueTrigger.h"
#include "levelflow/DialogueTestScenes.h"
#include "levelflow/UIManager.h"
#include "platform/animation/StateMachine.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Time.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {

using test::Hook;
using test::Say;

/// The dialogue level plus a focus shot "DoorShot" on the door camera "DoorCam" (with the hit
/// animator), whose hooks say "shot start" and "shot end"; `fields` are spliced into the CameraFocus.
std::string ShotLevel(const std::string& fields = "", const std::string& endHook = "") {
    // Both arguments are pasted straight into JSON after an existing entry, so a non-empty one
    // must begin with a comma. `fields` adds keys to the CameraFocus component, while `endHook`
    // adds further calls that follow the "shot end" line in the same hook.
    return test::DialogueLevel(R"(,
    { "id": "doorCam", "name": "DoorCam", "position": [4, 2, 4], "components": [
        { "type": "VirtualCamera", "priority": 0 },
        { "type": "StateMachine", "controller": "animators/camera.json" } ] },
    { "name": "DoorShot", "components": [ { "type": "CameraFocus", "VirtualCameraFocus": { "object": "doorCam" },
        "BlendModeStart": { "style": "Linear", "duration": 1 }, "BlendModeEnd": { "style": "EaseOut", "duration": 0.5 },
        "On_VirtualCameraFocus_Start": )" + Hook(Say("shot start")) + R"(,
        "On_VirtualCameraFocus_End": )" + Hook(Say("shot end") + endHook) + fields + R"( } ] })");
}

// The accessors look their objects up by name on each call and keep no pointers, so they follow
// whichever world Load made last.
class CameraFocusTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }
    void Load(const std::string& fields = "", const std::string& endHook = "") {
        world = std::make_unique<TestWorld>(ShotLevel(fields, endHook));
        ASSERT_TRUE(world->loaded());
        world->Step(1);
    }
    CameraFocus& shot() { return world->Find<CameraFocus>("DoorShot"); }
    VirtualCamera& doorCam() { return *world->Find<CameraFocus>("DoorShot").VirtualCameraFocus; }
    bool camOn() { return doorCam().sceneObject().activeSelf(); }
    bool heroControls() { return world->Find<PlayerInput>("Main_Player").CanControl; }
    UIManager& hud() { return world->Find<UIManager>("HUD"); }
    CameraBrain& brain() { return world->Find<CameraBrain>("Main Camera"); }
    bool said(const char* line) { return world->log().Contains(line); }
    /// Frames stepped until `line` is in the log (or `limit` frames).
    int FramesUntil(const char* line, int limit) {
        // The log is checked before stepping, so a line that is already there gives 0. A line that
        // never comes gives `limit`, which the caller's own expectations then have to catch.
        int frames = 0;
        while (!said(line) && frames < limit) {
            world->Step(1);
            ++frames;
        }
        return frames;
    }

    std::unique_ptr<TestWorld> world;
};

TEST_F(CameraFocusTest, WithTheDefaultsTheShotHoldsFiveSecondsThenBlendsBackAndReturnsTheControls) {
    Load();
    EXPECT_FALSE(camOn()) << "the shot camera is off before the first frame";
    shot().Focus();
    ASSERT_TRUE(world->Object("DoorShot").GetComponent<CameraFocus>());
    EXPECT_EQ(world->Find<CameraManager>("CameraManager").CameraAnimators.size(), 2u)
        << "the shot's hit animator joins the camera manager's";
    world->Step(1);
    EXPECT_TRUE(camOn());
    EXPECT_EQ(doorCam().priority, 11);
    EXPECT_EQ(brain().defaultBlend.style, BlendStyle::Linear);
    EXPECT_FALSE(heroControls());
    EXPECT_TRUE(hud().isFocused());
    world->Step(1);
    EXPECT_TRUE(said("shot start"));
    EXPECT_EQ(brain().activeCamera(), &doorCam()) << "priority 11 ties the gameplay camera and, activated later, wins";

    // The count starts two frames into the shot. At 60 frames a second the expected 5.1 s is 306
    // frames, and the tolerance of 3 absorbs those two.
    const int toEnd = FramesUntil("shot end", 600);
    EXPECT_NEAR(toEnd, (5.0f + 0.1f) * 60, 3) << "5 s hold, 0.1 s for the end blend, then the end hook at once";
    EXPECT_FALSE(camOn());
    EXPECT_EQ(doorCam().priority, 0);
    EXPECT_EQ(brain().defaultBlend.style, BlendStyle::EaseOut);
    EXPECT_TRUE(heroControls());
    EXPECT_FALSE(hud().isFocused());
    EXPECT_TRUE(world->Object("DoorShot").activeSelf()) << "the timed end leaves the shot's object active";
}

TEST_F(CameraFocusTest, AManualShotHoldsUntilFocusEndWhichDisablesItsObjectAsAuthored) {
    for (const bool disableAtEnd : {true, false}) {
        SCOPED_TRACE(disableAtEnd ? "DisableAtEnd" : "kept active");
        Load(std::string(R"(, "EndManually": true, "EndEventDelay": 0.5, "DisableAtEnd": )") +
             (disableAtEnd ? "true" : "false"));
        shot().Focus();
        // 720 frames is well past the default five-second hold, so a shot that still ran on its
        // timer would have ended by now.
        world->Step(60 * 12);
        EXPECT_TRUE(camOn());
        EXPECT_FALSE(said("shot end"));
        EXPECT_FALSE(heroControls());
        shot().FocusEnd();
        EXPECT_FALSE(camOn());
        // The camera goes off within FocusEnd itself, but the end hook waits 0.5 s, which is
        // exactly 30 frames.
        EXPECT_EQ(FramesUntil("shot end", 120), 30) << "after EndEventDelay";
        EXPECT_TRUE(heroControls());
        EXPECT_EQ(world->Object("DoorShot").activeSelf(), !disableAtEnd);
    }
}

TEST_F(CameraFocusTest, FocusEndDuringTheStartDelayCancelsThePendingShot) {
    Load(R"(, "StartDelay": 1)");
    shot().Focus();
    // The start delay is 60 frames, so the shot is still pending at frame 20. The 480 frames
    // stepped afterwards cover the rest of the delay and a full hold, enough for a shot that had
    // not been cancelled to show itself.
    world->Step(20);
    shot().FocusEnd();
    world->Step(60 * 8);
    EXPECT_FALSE(camOn()) << "the shot never comes on after it was ended";
    EXPECT_FALSE(said("shot start"));
    // The end hook runs even though the start hook never did, so whatever is attached to the end
    // can count on being called.
    EXPECT_EQ(world->log().Count("shot end"), 1u);
    EXPECT_TRUE(heroControls());
    EXPECT_FALSE(hud().isFocused());
}

TEST_F(CameraFocusTest, ASecondFocusRestartsTheShotInsteadOfRunningTwo) {
    Load();
    shot().Focus();
    world->Step(120);
    shot().Focus();
    // The first run would have ended about 306 frames after its Focus, and this step reaches frame
    // 360. The second run is then 240 frames old, and the 70 frames stepped below take it to 310,
    // just past its own end.
    world->Step(4 * 60);  // past the end the first run would have had
    EXPECT_TRUE(camOn());
    EXPECT_FALSE(heroControls());
    EXPECT_FALSE(said("shot end"));
    world->Step(70);
    EXPECT_FALSE(camOn());
    EXPECT_EQ(world->log().Count("shot end"), 1u);
    EXPECT_EQ(world->log().Count("shot start"), 2u);
    EXPECT_TRUE(heroControls());
    // A restart must not leave an extra hold behind, or the HUD would stay focused after the one
    // end.
    EXPECT_EQ(hud().focusHolds(), 0);
}

TEST_F(CameraFocusTest, WithOffControlsFalseThePlayerKeepsControlDuringTheShot) {
    Load(R"(, "OffControls": false)");
    shot().Focus();
    world->Step(60);
    EXPECT_TRUE(camOn());
    EXPECT_TRUE(heroControls());
    EXPECT_FALSE(hud().isFocused());
}

TEST_F(CameraFocusTest, OnControlsFalseHandsTheFocusToTheNextOwner) {
    // The shot's end starts Pip's conversation, which then owns the focus and gives it back at its end.
    Load(R"(, "FocusTimer": 1, "OnControls": false)",
         R"(, {"target": {"object": "Three", "component": "DialogueTrigger"}, "operation": "TriggerDialogue"})");
    shot().Focus();
    FramesUntil("shot end", 200);
    DialogueManager& dialogue = world->Find<DialogueManager>("DialogueCanvas");
    ASSERT_TRUE(dialogue.isDialogingNow());
    world->Step(1);
    EXPECT_FALSE(heroControls());
    // The bound of 8 keeps a conversation that never finishes from hanging the test; the assertion
    // below reports it instead.
    for (int i = 0; i < 8 && dialogue.isDialogingNow(); ++i) dialogue.Continue();
    ASSERT_FALSE(dialogue.isDialogingNow());
    world->Step(1);
    EXPECT_TRUE(heroControls()) << "the conversation's end gives back the focus the shot left to it";
    EXPECT_FALSE(hud().isFocused());
}

TEST_F(CameraFocusTest, OnControlsFalseWithNothingFollowingLeavesTheControlsOff) {
    Load(R"(, "FocusTimer": 1, "OnControls": false)");
    shot().Focus();
    FramesUntil("shot end", 200);
    world->Step(60);
    EXPECT_FALSE(heroControls());
    EXPECT_TRUE(hud().isFocused());
}

TEST_F(CameraFocusTest, AConversationEndingDuringAShotLeavesTheHeroWithTheShot) {
    Load();
    shot().Focus();
    world->Step(30);
    DialogueManager& dialogue = world->Find<DialogueManager>("DialogueCanvas");
    // The conversation opens and closes while the shot is running, so two holders overlap and the
    // one that started later leaves first.
    world->Find<DialogueTrigger>("Other").TriggerDialogue();
    dialogue.Continue();
    dialogue.Continue();
    ASSERT_FALSE(dialogue.isDialogingNow());
    world->Step(1);
    EXPECT_FALSE(heroControls()) << "the shot still holds the focus";
    EXPECT_TRUE(hud().isFocused());
    FramesUntil("shot end", 600);
    world->Step(1);
    EXPECT_TRUE(heroControls());
    EXPECT_EQ(hud().focusHolds(), 0);
}

TEST_F(CameraFocusTest, AManualShotEndedWithoutGivingBackKeepsTheFocusAfterItsObjectGoesOff) {
    Load(R"(, "EndManually": true, "OnControls": false)");
    shot().Focus();
    world->Step(30);
    shot().FocusEnd();
    world->Step(2);
    // DisableAtEnd is not set here, so the object going off shows that a manual end disables it by
    // default.
    EXPECT_FALSE(world->Object("DoorShot").activeSelf());
    EXPECT_FALSE(heroControls()) << "switching the handed-over shot off does not take its hand-over back";
    // An unrelated conversation is enough to release a focus that was handed over: its end returns
    // the controls.
    world->Find<DialogueTrigger>("Other").TriggerDialogue();
    DialogueManager& dialogue = world->Find<DialogueManager>("DialogueCanvas");
    dialogue.Continue();
    dialogue.Continue();
    world->Step(1);
    EXPECT_TRUE(heroControls());
}

TEST_F(CameraFocusTest, AShotStandsStillWhileTheTimeScaleIsZero) {
    Load(R"(, "FocusTimer": 2)");
    shot().Focus();
    world->Step(2);
    world->Find<GameManager>("GameManager").TimeScale(0);
    // Frames keep running while game time stands still. The 600 frames here are far more than the
    // two-second hold, yet almost all of it must remain once the scale is back at 1, about 126
    // frames.
    world->Step(60 * 10);
    EXPECT_TRUE(camOn());
    EXPECT_FALSE(said("shot end"));
    world->Find<GameManager>("GameManager").TimeScale(1);
    EXPECT_NEAR(FramesUntil("shot end", 400), (2.0f + 0.1f) * 60, 3);
}

TEST_F(CameraFocusTest, AShotDeactivatedMidWayGivesTheFocusBack) {
    Load();
    shot().Focus();
    world->Step(30);
    ASSERT_FALSE(heroControls());
    // Here the shot has not ended, so it still owns its hold and must release it when switched
    // off. A shot that already handed the focus over keeps its hand-over in the same situation.
    world->Object("DoorShot").SetActive(false);
    world->Step(1);
    EXPECT_TRUE(heroControls());
    EXPECT_FALSE(hud().isFocused());
}

}  // namespace
}  // namespace hw
