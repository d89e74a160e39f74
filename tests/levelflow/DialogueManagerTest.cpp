#include "levelflow/DialogueManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "DialogueTestScenes.h"
#include "TestWorld.h"
#include "core/GameManager.h"
#include "levelflow/DialogueTrigger.h"
#include "levelflow/HumanoidBehavior.h"
#include "levelflow/UIManager.h"
#include "platform/animation/StateMachine.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/VirtualCamera.h"
#include "platform/engine/Engine.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TextLabel.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {

// The accessors look their object up again on each call, so they stay valid when a test replaces
// `world`. A reference kept from before such a replacement would dangle.
class DialogueManagerTest : public ::testing::Test {
protected:
    // Types are registered before the scene is loaded, and one frame is run so that tests start
    // from a level that is already going. A fatal failure here makes gtest skip the test body.
    void SetUp() override {
        RegisterAllTypes();
        world = std::make_unique<TestWorld>(test::DialogueLevel());
        ASSERT_TRUE(world->loaded());
        world->Step(1);
    }
    DialogueManager& manager() { return world->Find<DialogueManager>("DialogueCanvas"); }
    DialogueTrigger& trigger(const std::string& name) { return world->Find<DialogueTrigger>(name); }
    VirtualCamera& camera() { return world->Find<VirtualCamera>("Character/DialogueCamera"); }
    HumanoidBehavior& pip() { return world->Find<HumanoidBehavior>("Character"); }
    const std::string& line() { return world->Find<TextLabel>("DialogueCanvas/Dialogue_Box/Line").text; }
    const std::string& name() { return world->Find<TextLabel>("DialogueCanvas/Dialogue_Box/NameTag/Name").text; }
    bool boxOpen() { return world->Find<StateMachine>("DialogueCanvas/Dialogue_Box").GetBool("IsOpen"); }
    bool heroControls() { return world->Find<PlayerInput>("Main_Player").CanControl; }
    UIManager& hud() { return world->Find<UIManager>("HUD"); }
    CameraBrain& brain() { return world->Find<CameraBrain>("Main Camera"); }
    // Steps until the current line is complete. The cap of 200 frames keeps a line that never
    // completes from hanging the run; the checks that follow then fail instead.
    void FinishTyping() {
        for (int i = 0; i < 200 && manager().typing(); ++i) world->Step(1);
    }
    std::vector<std::string> Said(const std::vector<std::string>& lines) { return test::Said(*world, lines); }

    std::unique_ptr<TestWorld> world;
};

TEST_F(DialogueManagerTest, TheCameraIsOffUntilAConversationNeedsIt) {
    EXPECT_FALSE(camera().sceneObject().activeSelf());
    EXPECT_FALSE(boxOpen());
    EXPECT_TRUE(heroControls());
}

TEST_F(DialogueManagerTest, AThreeLineConversationFromOpeningToItsEndHook) {
    trigger("Three").TriggerDialogue();
    EXPECT_TRUE(manager().isDialogingNow());
    EXPECT_TRUE(camera().sceneObject().activeSelf());
    EXPECT_EQ(camera().priority, DialogueManager::kFocusPriority);
    EXPECT_FLOAT_EQ(camera().fieldOfView, 22.0f);
    EXPECT_TRUE(boxOpen());
    // The record holds no name text, only the "Human" reference to the speaker.
    EXPECT_EQ(name(), "Pip");
    // Linear over 1.5 s is the record's own BlendModeStart, put on the camera brain when the
    // conversation opens.
    EXPECT_EQ(brain().defaultBlend.style, BlendStyle::Linear);
    EXPECT_FLOAT_EQ(brain().defaultBlend.duration, 1.5f);
    EXPECT_EQ(pip().ActionPerforming, "Wave") << "line 1 starts its action";
    // With a HUD in the scene the controls and the focus are read one frame after the trigger
    // call, and the brain's active camera one frame later still.
    world->Step(1);
    EXPECT_FALSE(heroControls());
    EXPECT_TRUE(hud().isFocused()) << "the HUD fades the on-screen controls";
    world->Step(1);
    EXPECT_EQ(brain().activeCamera(), &camera());

    // Typing has to finish before each advance here, because DisplayNextSentence drops an
    // unfinished line instead of completing it.
    FinishTyping();
    EXPECT_EQ(line(), "One.");
    manager().DisplayNextSentence();
    FinishTyping();
    EXPECT_EQ(line(), "Two two.");
    manager().DisplayNextSentence();
    FinishTyping();
    EXPECT_EQ(line(), "Three three three.");
    EXPECT_EQ(pip().ActionPerforming, "Talk");
    // Showing the last line in full does not end the conversation; it stays open, with its end
    // hook not yet run, until one more advance.
    EXPECT_TRUE(manager().isDialogingNow());
    EXPECT_FALSE(world->log().Contains("end Three"));

    manager().DisplayNextSentence();
    EXPECT_FALSE(manager().isDialogingNow());
    EXPECT_EQ(pip().ActionPerforming, "Idle") << "the speaker's default action is back";
    EXPECT_FALSE(boxOpen());
    EXPECT_EQ(camera().priority, 0);
    EXPECT_FALSE(camera().sceneObject().activeSelf());
    // The brain is left with the record's BlendModeEnd, EaseIn over 0.75 s, which governs the
    // blend away from the dialogue camera.
    EXPECT_EQ(brain().defaultBlend.style, BlendStyle::EaseIn);
    EXPECT_FLOAT_EQ(brain().defaultBlend.duration, 0.75f);
    EXPECT_TRUE(heroControls());
    EXPECT_FALSE(hud().isFocused());
    EXPECT_EQ(Said({"line 1", "line 2", "line 3", "end Three"}),
              (std::vector<std::string>{"line 1", "line 2", "line 3", "end Three"}));
}

// The trigger call itself shows the first character, so frame 0 expects "T" before any step. Frame
// 29 expects all 30 characters with typing() already false, since 30 < 30 does not hold.
TEST_F(DialogueManagerTest, ALineIsTypedOneCharacterPerFrame) {
    const std::string sentence = "Thirty characters in this line";
    ASSERT_EQ(sentence.size(), 30u);
    trigger("Thirty").TriggerDialogue();
    for (std::size_t frame = 0; frame < sentence.size(); ++frame) {
        EXPECT_EQ(line(), sentence.substr(0, frame + 1)) << "frame " << frame;
        EXPECT_EQ(manager().typing(), frame + 1 < sentence.size()) << "frame " << frame;
        world->Step(1);
    }
    EXPECT_EQ(line(), sentence) << "fully shown 30 frames after it started";
    // Ten idle frames show that nothing is appended or cleared once the line is complete.
    world->Step(10);
    EXPECT_EQ(line(), sentence);
}

// The sentence has 8 characters in 10 UTF-8 bytes, as é and à take two bytes each. Advancing byte
// by byte would show "H\xC3" after one step, which is not valid text.
TEST_F(DialogueManagerTest, AMultiByteCharacterIsTypedWhole) {
    trigger("Accents").TriggerDialogue();
    EXPECT_EQ(line(), "H");
    world->Step(1);
    EXPECT_EQ(line(), "H\xC3\xA9") << "é arrives in one frame, never half of it";
    FinishTyping();
    EXPECT_EQ(line(), "H\xC3\xA9 \xC3\xA0 toi");
}

// Continue has two meanings: during typing it completes the line, and on a complete line it
// advances. After one step "On" is showing, so the first call falls in the typing phase.
TEST_F(DialogueManagerTest, ContinueWhileTypingCompletesTheLineAndTheNextContinueGoesOn) {
    trigger("Three").TriggerDialogue();
    world->Step(1);
    ASSERT_TRUE(manager().typing());
    manager().Continue();
    EXPECT_EQ(line(), "One.") << "the whole line at once";
    EXPECT_FALSE(manager().typing());
    // These frames check that a completed line neither types on nor advances by itself.
    world->Step(3);
    EXPECT_EQ(line(), "One.");
    EXPECT_FALSE(world->log().Contains("line 2"));
    manager().Continue();
    EXPECT_EQ(line(), "T");
    EXPECT_TRUE(world->log().Contains("line 2"));
}

// Unlike Continue, DisplayNextSentence advances even in mid-line. The new line starts from its
// first character, with nothing left over from "On".
TEST_F(DialogueManagerTest, DisplayNextSentenceWhileTypingReplacesTheUnfinishedLine) {
    trigger("Three").TriggerDialogue();
    world->Step(1);
    manager().DisplayNextSentence();
    EXPECT_EQ(line(), "T");
    FinishTyping();
    EXPECT_EQ(line(), "Two two.");
}

TEST_F(DialogueManagerTest, TheBoxsNextButtonContinuesUnderThePointer) {
    trigger("Three").TriggerDialogue();
    world->Step(30);  // the box has opened and line 1 is shown
    const Vec2 press = world->Find<RectTransform>("DialogueCanvas/Dialogue_Box/Continue").screenRect().center();
    world->input().MouseMove(press);
    world->input().MouseButton(0, true);
    world->Step(1);
    world->input().MouseButton(0, false);
    world->Step(1);
    EXPECT_TRUE(world->log().Contains("line 2"));
}

// With "[]" as its lines the conversation starts and ends inside the trigger call, and its end
// hook still runs. The later step would reveal a delayed loss of controls or HUD focus.
TEST_F(DialogueManagerTest, AConversationWithNoLinesOpensAndClosesInOneCall) {
    trigger("Empty").TriggerDialogue();
    EXPECT_FALSE(manager().isDialogingNow());
    EXPECT_FALSE(boxOpen());
    EXPECT_TRUE(world->log().Contains("end Empty"));
    world->Step(1);
    EXPECT_TRUE(heroControls());
    EXPECT_FALSE(hud().isFocused());
}

// The "Keep" record sets AtEndDefaultState to false. Its single line is still typing, so the first
// Continue completes it and the second ends the conversation.
TEST_F(DialogueManagerTest, WithoutTheDefaultStateStepTheSpeakerKeepsItsLastAction) {
    trigger("Keep").TriggerDialogue();
    manager().Continue();
    manager().Continue();
    EXPECT_FALSE(manager().isDialogingNow());
    EXPECT_EQ(pip().ActionPerforming, "Cheer");
}

TEST_F(DialogueManagerTest, AConversationWithoutAFocusOrASpeakerIsRefusedUpFront) {
    // `record` is the inside of a "dialogues" object without its braces, lacking one required
    // reference; `message` is the log line expected for it.
    struct Case {
        const char* what;
        const char* record;
        const char* message;
    };
    const Case cases[] = {
        {"no Focus", R"("Human": { "object": "pip" }, "dialogue": [ { "sentences": "Hi" } ])",
         DialogueManager::kNoFocusMessage},
        {"no Human", R"("Focus": { "object": "pip/dialogueCamera" }, "dialogue": [ { "sentences": "Hi" } ])",
         DialogueManager::kNoHumanMessage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a fresh level, so neither the log nor the dialogue state carries over.
        // The pieces are joined into one extra scene object whose end hook would log "end Broken"
        // if the conversation ever ran.
        world = std::make_unique<TestWorld>(test::DialogueLevel(std::string(R"(,
          { "name": "Broken", "components": [ { "type": "DialogueTrigger", "dialogues": {)") + c.record +
                                                                R"(, "DialogueEndEvent": )" +
                                                                test::Hook(test::Say("end Broken")) + "} } ] }"));
        ASSERT_TRUE(world->loaded());
        world->Step(1);
        trigger("Broken").TriggerDialogue();
        world->Step(1);
        EXPECT_TRUE(world->log().Contains(c.message));
        EXPECT_FALSE(manager().isDialogingNow());
        EXPECT_FALSE(boxOpen());
        EXPECT_TRUE(heroControls()) << "controls stay as they were";
        EXPECT_FALSE(camera().sceneObject().activeSelf());
        EXPECT_FALSE(world->log().Contains("end Broken"));
        EXPECT_EQ(line(), "");
    }
}

// Replacing a conversation runs the old one's end before the new one begins, and the hero stays
// without controls across the change.
TEST_F(DialogueManagerTest, ANewConversationClosesTheRunningOneProperlyFirst) {
    trigger("Three").TriggerDialogue();
    world->Step(2);
    trigger("Other").TriggerDialogue();
    EXPECT_TRUE(world->log().Contains("end Three")) << "the replaced conversation's end hook runs";
    EXPECT_TRUE(manager().isDialogingNow());
    EXPECT_EQ(line(), "S");
    // linesLeft() does not count the line on display, so a record with one line gives 0 as soon as
    // it opens.
    EXPECT_EQ(manager().linesLeft(), 0u);
    world->Step(1);
    EXPECT_FALSE(heroControls()) << "the closing of the first does not hand the controls back";
    EXPECT_TRUE(hud().isFocused());
    manager().Continue();
    manager().Continue();
    EXPECT_TRUE(world->log().Contains("end Other"));
    EXPECT_TRUE(heroControls());
    EXPECT_FALSE(hud().isFocused());
    // Zero holds means that both conversations gave back the HUD focus they took; one left over
    // would keep the on-screen controls faded.
    EXPECT_EQ(hud().focusHolds(), 0);
}

TEST_F(DialogueManagerTest, StoppingEndsAtOnceWithoutTheDefaultActionAndWithoutAConversationDoesNothing) {
    trigger("Three").TriggerDialogue();
    trigger("Three").StopDialogue();
    EXPECT_FALSE(manager().isDialogingNow());
    EXPECT_EQ(pip().ActionPerforming, "Wave") << "stopping skips the default-action step";
    EXPECT_EQ(world->log().Count("end Three"), 1u);
    EXPECT_TRUE(heroControls());

    // Emptying the log means that a later "end Three" could come only from the calls below, which
    // are made with no conversation running.
    world->log().Clear();
    trigger("Three").StopDialogue();
    manager().Continue();
    manager().DisplayNextSentence();
    manager().EndDialogue();
    world->Step(2);
    EXPECT_FALSE(world->log().Contains("end Three")) << "no second end hook";
    EXPECT_FALSE(manager().isDialogingNow());
    EXPECT_FALSE(boxOpen());
    EXPECT_TRUE(heroControls());
    EXPECT_EQ(hud().focusHolds(), 0);
}

// The record goes away with its trigger object while the manager is still using it. The state is
// checked after the Continue, so the test does not settle whether the destruction or that call
// ends the conversation.
TEST_F(DialogueManagerTest, ARecordDestroyedMidConversationEndsItQuietly) {
    trigger("Three").TriggerDialogue();
    world->Step(1);
    Destroy(world->Object("Three"));
    world->Step(3);
    manager().Continue();
    EXPECT_FALSE(manager().isDialogingNow());
    EXPECT_FALSE(camera().sceneObject().activeSelf());
    world->Step(1);
    EXPECT_TRUE(heroControls());
}

// Runs without the fixture because its level includes a HUD. Here CanControl is already false
// right after the trigger call, with no step between.
TEST(DialogueWithoutHud, AConversationSwitchesTheHerosControlsItselfInASceneWithoutAHud) {
    RegisterAllTypes();
    TestWorld world(test::LevelScene());
    ASSERT_TRUE(world.loaded());
    world.Step(1);
    PlayerInput& hero = world.Find<PlayerInput>("Main_Player");
    DialogueManager& manager = world.Find<DialogueManager>("DialogueCanvas");
    world.Find<DialogueTrigger>("Character/Dialogue").TriggerDialogue();
    EXPECT_TRUE(manager.isDialogingNow());
    EXPECT_FALSE(hero.CanControl);
    // No frames pass, so a line needs up to two Continues, one to complete it and one to leave it.
    // Six calls therefore cover three lines.
    for (int i = 0; i < 6 && manager.isDialogingNow(); ++i) manager.Continue();
    EXPECT_FALSE(manager.isDialogingNow());
    EXPECT_TRUE(hero.CanControl);
}

}  // namespace
}  // namespace hw
