/*
 * Builds small scenes from JSON and checks the components that pass events on: trigger zones,
 * context buttons, countdowns, life-cycle hooks, platforms and command senders. The hooks under
 * test mostly write a line to the world's log, and the tests count those lines. Time moves only
 * through explicit steps, about 60 to a second, so a 3 s delay is expected near frame 180. Most
 * tests call Load first and then move the hero or call a component directly; the battery test
 * builds its world by hand because it needs saved data in place before the scene exists.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "TestWorld.h"
#include "TriggerTestScenes.h"
#include "levelflow/Battery_Collected.h"
#include "levelflow/ButtonEventsAssign.h"
#include "levelflow/ButtonInvoker.h"
#include "levelflow/ConditionalTriggerEvents.h"
#include "levelflow/DelayTriggerEvent.h"
#include "levelflow/GameCommandReceiver.h"
#include "levelflow/SendGameCommand.h"
#include "levelflow/TriggerEvents.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Transform.h"
#include "platform/ui/Button.h"
#include "platform/ui/TextLabel.h"

namespace hw {
namespace {

using test::Hook;
using test::Say;

// Returns one scene object as JSON text with a leading comma, so several zones can be joined and
// added after the level's own objects. `tags` is a raw JSON array, and `more` goes inside the
// relay component, so it must begin with a comma too. The box reaches 1 unit to each side of `at`
// and from 0 to 2 in height: a zone at z = 10 covers z from 9 to 11.
std::string Zone(const std::string& name, const std::string& type, const std::string& tags, Vec3 at,
                 const std::string& more = "") {
    return R"(,
    { "id": ")" + name + R"(", "name": ")" + name + R"(", "position": [)" + std::to_string(at.x) + ", " +
           std::to_string(at.y) + ", " + std::to_string(at.z) + R"(], "components": [
        { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0] },
        { "type": ")" + type + R"(", "TriggerTags": )" + tags + R"(,
          "OnTriggerEnterEvent": )" + Hook(Say("enter " + name)) + R"(,
          "OnTriggerExitEvent": )" + Hook(Say("exit " + name)) + more + R"( } ] })";
}

// `world` stays null until a test loads a scene, because the scenes differ from test to test.
class RelaysTest : public ::testing::Test {
protected:
    void SetUp() override { RegisterAllTypes(); }
    // Swaps in a new world with an empty log, so counts start from zero and a test may call this
    // once per case. References taken from the previous world are dead afterwards. The single step
    // runs the first frame before the test acts.
    void Load(const std::string& objects) {
        world = std::make_unique<TestWorld>(test::LevelScene(objects));
        ASSERT_TRUE(world->loaded());
        world->Step(1);
    }
    Transform& hero() { return world->Object("Main_Player").transform(); }
    /// Teleports the hero; trigger contacts follow at the next physics step.
    void MoveHero(Vec3 to) {
        hero().SetPosition(to);
        world->Step(2);
    }
    // Counts whole lines, not parts of lines: the life-cycle test expects 3 "enable" lines while
    // the log also holds two "delayed enable" lines.
    std::size_t count(const std::string& line) { return world->log().Count(line); }

    std::unique_ptr<TestWorld> world;
};

// A zone fires once for each entry in its tag list that matches, so "Twice", which lists "Player"
// two times, logs two lines per crossing. "EnemiesOnly" stays silent because the hero does not
// carry its tag.
TEST_F(RelaysTest, TriggerZonesReactOncePerListedTagTheEnteringObjectCarries) {
    Load(Zone("Gate", "TriggerEvents", R"(["Player"])", {0, 0, 10}) +
         Zone("Twice", "TriggerEvents", R"(["Player", "Player"])", {10, 0, 0}) +
         Zone("EnemiesOnly", "TriggerEvents", R"(["Enemy"])", {-10, 0, 0}));
    struct Step {
        Vec3 to;
        const char* line;
        // A running total, not a count for this move alone, since the log is not cleared between
        // rows.
        std::size_t expected;
    };
    // The hero returns to the origin, which lies outside the three zones, between visits. The last
    // row enters "Gate" a second time and expects 2, showing that a zone is not used up by its
    // first visitor.
    const Step steps[] = {
        {{0, 0, 10}, "enter Gate", 1},  {{0, 0, 0}, "exit Gate", 1},     {{10, 0, 0}, "enter Twice", 2},
        {{0, 0, 0}, "exit Twice", 2},   {{-10, 0, 0}, "enter EnemiesOnly", 0}, {{0, 0, 0}, "exit EnemiesOnly", 0},
        {{0, 0, 10}, "enter Gate", 2},
    };
    for (const Step& s : steps) {
        MoveHero(s.to);
        EXPECT_EQ(count(s.line), s.expected) << s.line;
    }
}

// The extra hooks live on separate objects and are attached at run time by pointer, one for
// entering and one for leaving. They fire together with the zone's own hooks.
TEST_F(RelaysTest, AttachedConditionalHooksFireWithTheZoneUntilRemoved) {
    Load(Zone("Gate", "TriggerEvents", R"(["Player"])", {0, 0, 10}) + R"(,
    { "id": "onEnter", "name": "OnEnter", "components": [ { "type": "ConditionalTriggerEvents",
        "OnTriggerEvent": )" + Hook(Say("conditional enter")) + R"( } ] },
    { "id": "onExit", "name": "OnExit", "components": [ { "type": "ConditionalTriggerEvents",
        "OnTriggerEvent": )" + Hook(Say("conditional exit")) + R"( } ] })");
    TriggerEvents& gate = world->Find<TriggerEvents>("Gate");
    gate.AddOnEnterConditionalEvent(&world->Find<ConditionalTriggerEvents>("OnEnter"));
    gate.AddOnExitConditionalEvent(&world->Find<ConditionalTriggerEvents>("OnExit"));
    MoveHero({0, 0, 10});
    MoveHero({0, 0, 0});
    // The expected list places the zone's own hook ahead of the attached one, both on entering and
    // on leaving.
    EXPECT_EQ(test::Said(*world, {"enter Gate", "conditional enter", "exit Gate", "conditional exit"}),
              (std::vector<std::string>{"enter Gate", "conditional enter", "exit Gate", "conditional exit"}));
    // After removal the same trip is made again, and the totals must stay at the 1 reached on the
    // first trip.
    gate.RemoveOnEnterConditionalEvent();
    gate.RemoveOnExitConditionalEvent();
    MoveHero({0, 0, 10});
    MoveHero({0, 0, 0});
    EXPECT_EQ(count("conditional enter"), 1u);
    EXPECT_EQ(count("conditional exit"), 1u);
}

// Entering the chest's zone calls AssignEvents through the scene's hook, which shows the hidden
// button and gives it a listener. The click runs the relay's hook and any conditional one, then
// removes the listener and hides the button.
TEST_F(RelaysTest, AContextButtonFiresOncePerAssignAndItsListenersAreReplacedNotAdded) {
    Load(R"(,
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "id": "open", "name": "OpenButton", "active": false, "components": [
          { "type": "RectTransform", "sizeDelta": [200, 100] }, { "type": "Image" }, { "type": "Button" } ] } ] },
    { "id": "chest", "name": "Chest", "position": [0, 0, 10], "components": [
        { "type": "BoxCollider", "isTrigger": true, "size": [2, 2, 2], "center": [0, 1, 0] },
        { "type": "TriggerEvents", "OnTriggerEnterEvent": [
            {"target": {"object": "chest", "component": "ButtonEventsAssign"}, "operation": "AssignEvents"} ] },
        { "type": "ButtonEventsAssign", "Button": { "object": "open" },
          "OnButtonClick": )" + Hook(Say("chest opened")) + R"( } ] },
    { "id": "bonus", "name": "Bonus", "components": [ { "type": "ConditionalTriggerEvents",
        "OnTriggerEvent": )" + Hook(Say("bonus")) + R"( } ] })");
    SceneObject& button = world->Object("Canvas/OpenButton");
    ButtonEventsAssign& relay = world->Find<ButtonEventsAssign>("Chest");
    // The chest's TriggerEvents lists no tags, and it still reacts to the hero.
    MoveHero({0, 0, 10});
    ASSERT_TRUE(button.activeSelf()) << "entering shows the context button";
    relay.AssignEvents();  // a second assign replaces the listener instead of adding one
    // Added after the button was assigned, yet it takes part in the same click.
    relay.AddConditionalEvent(&world->Find<ConditionalTriggerEvents>("Bonus"));
    button.GetComponent<Button>()->Click();
    EXPECT_EQ(count("chest opened"), 1u);
    EXPECT_EQ(count("bonus"), 1u);
    EXPECT_FALSE(button.activeSelf()) << "the click hides the button";
    // An empty listener list is what makes the next click, on a button shown again by hand, do
    // nothing.
    EXPECT_EQ(button.GetComponent<Button>()->onClick.listenerCount(), 0u);

    button.SetActive(true);
    button.GetComponent<Button>()->Click();
    EXPECT_EQ(count("chest opened"), 1u) << "at most once per AssignEvents";

    // The hero is still in the zone, so the button is assigned directly instead of by entering.
    // The scene gives the zone no exit hook, so the hiding checked below does not come from the
    // scene's data.
    relay.AssignEvents();
    MoveHero({0, 0, 0});
    EXPECT_FALSE(button.activeSelf()) << "leaving the zone hides the button again";
}

// A button's own Click respects `interactable` and logs nothing here. The invoker goes around that
// check and runs the onClick hook directly, taking the total from 0 to 1.
TEST_F(RelaysTest, AButtonInvokerRunsTheClickHookEvenOfANonInteractableButton) {
    Load(R"(,
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "id": "skip", "name": "Skip", "components": [ { "type": "RectTransform" }, { "type": "Image" },
          { "type": "Button", "interactable": false, "onClick": )" + Hook(Say("skip pressed")) + R"( } ] } ] },
    { "name": "Invoker", "components": [ { "type": "ButtonInvoker", "Button": { "object": "skip" } } ] })");
    world->Find<Button>("Canvas/Skip").Click();
    EXPECT_EQ(count("skip pressed"), 0u);
    world->Find<ButtonInvoker>("Invoker").OnClickInvokeButtton();
    EXPECT_EQ(count("skip pressed"), 1u);
}

// Two equal 3 s delays run side by side. One has a TimerText label and the other has none, so the
// display must not change the timing.
TEST_F(RelaysTest, ACountdownShowsWholeSecondsThenFiresAndASilentDelayJustWaits) {
    Load(R"(,
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "id": "timer", "name": "Timer", "active": false, "components": [ { "type": "RectTransform" }, { "type": "TextLabel" } ] } ] },
    { "name": "Countdown", "components": [ { "type": "DelayTriggerEvent", "TimerText": { "object": "timer" },
        "Events": )" + Hook(Say("countdown done")) + R"( } ] },
    { "name": "Silent", "components": [ { "type": "DelayTriggerEvent", "Events": )" + Hook(Say("silent done")) + R"( } ] })");
    world->Find<DelayTriggerEvent>("Countdown").TriggerEvent(3);
    world->Find<DelayTriggerEvent>("Silent").TriggerEvent(3);
    const TextLabel& label = world->Find<TextLabel>("Canvas/Timer");
    std::vector<std::string> shown;
    int countdownFrames = 0, silentFrames = 0;
    // The state is read before each step, so pass N sees the world after N - 1 steps. Running to
    // 240 leaves about a second after the expected end, in which a second firing would raise the
    // count.
    for (int frame = 1; frame <= 240; ++frame) {
        // Records the label's text when it differs from the last one recorded, and only while the
        // label is switched on, so some 180 frames shrink to the list "3", "2", "1", "0".
        if (label.sceneObject().activeSelf() && (shown.empty() || shown.back() != label.text)) shown.push_back(label.text);
        // Zero means "not seen yet", which works because frames are numbered from 1. A hook that
        // does not fire leaves 0 and fails the check against 180.
        if (!countdownFrames && world->log().Contains("countdown done")) countdownFrames = frame;
        if (!silentFrames && world->log().Contains("silent done")) silentFrames = frame;
        world->Step(1);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"3", "2", "1", "0"}));
    EXPECT_NEAR(countdownFrames, 180, 2);
    EXPECT_NEAR(silentFrames, 180, 2);
    EXPECT_FALSE(label.sceneObject().activeSelf()) << "the countdown hides its label when it fires";
    EXPECT_EQ(count("countdown done"), 1u);
}

// The label of a countdown sits in a panel (the HUD's timer box): the panel shows while the
// countdown runs and goes with the label when it ends, whether the time ran out or the countdown's
// object was switched off (a goal reached); a panel that was already up is left up.
TEST_F(RelaysTest, ACountdownShowsItsLabelsPanelWhileItRunsAndHidesItWhenItEndsOrIsStopped) {
    struct Case {
        const char* name;
        bool panelAuthoredActive;
        bool stopEarly;  // the countdown's object switched off after one second
    };
    // The four rows cover both ways of ending with both starting states of the panel.
    const Case cases[] = {
        {"runs out", false, false},
        {"stopped", false, true},
        {"panel already up, runs out", true, false},
        {"panel already up, stopped", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Load(std::string(R"(,
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Panel", "active": )") + (c.panelAuthoredActive ? "true" : "false") + R"(, "components": [ { "type": "RectTransform" } ], "children": [
        { "id": "timer", "name": "Timer", "active": false, "components": [ { "type": "RectTransform" }, { "type": "TextLabel" } ] } ] } ] },
    { "name": "Countdown", "components": [ { "type": "DelayTriggerEvent", "TimerText": { "object": "timer" },
        "Events": )" + Hook(Say("countdown done")) + R"( } ] })");
        SceneObject& panel = world->Object("Canvas/Panel");
        SceneObject& label = world->Object("Canvas/Panel/Timer");
        world->Find<DelayTriggerEvent>("Countdown").TriggerEvent(2);
        // A 2 s countdown lasts about 120 frames, so these 60 cover its first half, in which panel
        // and label must be up after every step.
        for (int frame = 0; frame < 60; ++frame) {
            world->Step(1);
            ASSERT_TRUE(panel.activeSelf()) << "frame " << frame;
            // Asks for the hierarchy state because an active label inside a hidden panel would not
            // be visible.
            ASSERT_TRUE(label.activeInHierarchy()) << "frame " << frame;
        }
        if (c.stopEarly) world->Object("Countdown").SetActive(false);
        // About 60 frames remain on the countdown, so 120 go well past its end. A stopped
        // countdown that went on running would log its line in that time.
        world->Step(120);
        EXPECT_EQ(count("countdown done"), c.stopEarly ? 0u : 1u);
        EXPECT_FALSE(label.activeSelf());
        // The panel must return to the state it was authored in: a hidden one is hidden again, and
        // one that was already up stays up.
        EXPECT_EQ(panel.activeSelf(), c.panelAuthoredActive);
        // Switched on again, the object does not bring a finished countdown's display back.
        world->Object("Countdown").SetActive(true);
        world->Step(2);
        EXPECT_EQ(panel.activeSelf(), c.panelAuthoredActive);
    }
}

// A countdown that is running when its whole scene goes (the pause menu's Restart) takes its
// display down with it without a complaint, and the reloaded scene starts with the panel hidden.
TEST_F(RelaysTest, AReloadDuringACountdownLeavesNoPanelAndNoError) {
    const std::string scene = R"(,
    { "name": "Canvas", "components": [ { "type": "Canvas" } ], "children": [
      { "name": "Panel", "active": false, "components": [ { "type": "RectTransform" } ], "children": [
        { "id": "timer", "name": "Timer", "active": false, "components": [ { "type": "RectTransform" }, { "type": "TextLabel" } ] } ] } ] },
    { "name": "Countdown", "components": [ { "type": "DelayTriggerEvent", "TimerText": { "object": "timer" } } ] })";
    Load(scene);
    world->Find<DelayTriggerEvent>("Countdown").TriggerEvent(5);
    // Only 30 of about 300 frames have passed, so the countdown is in full run when the scene is
    // replaced.
    world->Step(30);
    ASSERT_TRUE(world->Object("Canvas/Panel").activeSelf());
    ASSERT_TRUE(world->Load(test::LevelScene(scene)));
    // The panel is looked up anew below because the earlier object went with the old scene.
    world->Step(2);
    EXPECT_FALSE(world->Object("Canvas/Panel").activeSelf());
    // Looks through the log's entries after the reload, so an error raised while the old scene
    // came down would be found as well.
    for (const LogEntry& e : world->log().entries()) EXPECT_NE(e.level, LogLevel::Error) << e.text;
}

// One relay has a hook for each life-cycle moment and the other waits 1 s after activation. Three
// activations are made: the first and the third last out the delay, and the second is cut off at
// 30 frames.
TEST_F(RelaysTest, LifeCycleRelaysFireOnCreationActivationFirstFrameAndDeactivation) {
    Load(R"(,
    { "name": "Relay", "components": [
        { "type": "EventTriggers", "OnAwakeEvent": )" + Hook(Say("awake")) + R"(, "OnEnableEvent": )" +
         Hook(Say("enable")) + R"(, "OnStartEvent": )" + Hook(Say("start")) + R"(, "OnDisableEvents": )" +
         Hook(Say("disable")) + R"( },
        { "type": "EventTriggersDelay", "EnableDelay": 1, "OnEnableEvent": )" + Hook(Say("delayed enable")) + R"( } ] })");
    const std::vector<std::string> all{"awake", "enable", "start", "disable", "delayed enable"};
    // Load has already run one frame, so the first three hooks are done, while the delayed one
    // still has most of its second to wait.
    EXPECT_EQ(test::Said(*world, all), (std::vector<std::string>{"awake", "enable", "start"}));
    // A 1 s delay takes about 60 frames; 61 steps put the check just past it.
    world->Step(61);
    EXPECT_EQ(count("delayed enable"), 1u);

    SceneObject& relay = world->Object("Relay");
    relay.SetActive(false);
    relay.SetActive(true);
    world->Step(30);
    relay.SetActive(false);  // before the delay is over: the delayed call is dropped
    relay.SetActive(true);
    // Just the third activation can fire here, so the delayed total goes from 1 to 2. A call left
    // over from the cut-off activation would make it 3.
    world->Step(61);
    EXPECT_EQ(count("delayed enable"), 2u) << "one per activation that lasted the delay";
    EXPECT_EQ(count("enable"), 3u);
    EXPECT_EQ(count("disable"), 2u);
    EXPECT_EQ(count("start"), 1u) << "the first frame comes once";
}

// The world is created empty so that the saved value for "Battery_Cave" is in place before the
// scene loads. The key is the object's name, which keeps two batteries apart but means that
// batteries with the same name would share one record.
TEST_F(RelaysTest, ACollectedBatteryIsGoneBeforeTheFirstFrameAndEachBatteryKeepsItsOwnKey) {
    world = std::make_unique<TestWorld>();
    world->prefs().SetInt("Battery_Cave", 1);
    ASSERT_TRUE(world->Load(test::LevelScene(R"(,
    { "name": "Battery_Cave", "components": [ { "type": "Battery_Collected" } ] },
    { "name": "Battery_Bridge", "components": [ { "type": "Battery_Collected" } ] })")));
    world->Step(1);
    EXPECT_FALSE(world->Object("Battery_Cave").activeSelf());
    Battery_Collected& bridge = world->Find<Battery_Collected>("Battery_Bridge");
    // Writes 1 under the battery's own key and must leave the other battery's value alone.
    bridge.Collected();
    EXPECT_EQ(world->prefs().GetInt("Battery_Bridge"), 1);
    EXPECT_EQ(world->prefs().GetInt("Battery_Cave"), 1);
    // Reads the saved value again and switches the object off, the same result the cave battery
    // shows after loading.
    bridge.check_If_Collected();
    EXPECT_FALSE(bridge.sceneObject().activeSelf());
}

// The platform makes the hero its child on entry and releases it on exit. Its box covers 1.5 units
// to each side, so the hero at an offset of 0.5 stands well inside.
TEST_F(RelaysTest, APlatformCarriesTheHeroAndLetsItGoWithoutAJump) {
    Load(R"(,
    { "id": "platform", "name": "Platform", "position": [0, 0, 10], "components": [
        { "type": "BoxCollider", "isTrigger": true, "size": [3, 2, 3], "center": [0, 1, 0] },
        { "type": "MakeChildEvent", "OnTriggerEnterEvent": )" + Hook(Say("boarded")) + R"(,
          "OnTriggerExitEvent": )" + Hook(Say("left")) + R"( } ] })");
    Transform& platform = world->Object("Platform").transform();
    MoveHero({0.5f, 0, 10});
    ASSERT_EQ(hero().parent(), &platform);
    EXPECT_EQ(count("boarded"), 1u);
    // No step is taken before the next check, so the move from x = 0.5 to 2.5 comes from the
    // parent link and not from physics.
    platform.SetPosition({2, 0, 10});
    EXPECT_NEAR(hero().position().x, 2.5f, 1e-4f) << "the hero rides along";
    // The zone moved along with the hero, so the offset is still 0.5 and no exit may be reported.
    world->Step(2);
    EXPECT_EQ(count("left"), 0u);

    // SetPosition takes world coordinates even while the hero has a parent. Relative to the
    // platform at (2, 0, 10) this point is (6, 0, -10), and a release that kept those local
    // numbers would throw the hero there.
    hero().SetPosition({8, 0, 0});
    const Vec3 before = hero().position();
    world->Step(2);
    EXPECT_EQ(hero().parent(), nullptr);
    EXPECT_EQ(count("left"), 1u);
    EXPECT_NEAR(Distance(hero().position(), before), 0.0f, 0.05f) << "detached where it stood";
}

// The zone sits on "Watch", while the object that turns is the guard named in its Looker list. The
// zone covers x from -1 to 11 and z from 4 to 16, so the hero starts outside it at the origin.
TEST_F(RelaysTest, LookersTurnAboutTheVerticalAxisTowardTheEnteringHero) {
    Load(R"(,
    { "id": "guard", "name": "Guard", "position": [5, 0, 10], "rotation": [0, 0, 0] },
    { "name": "Watch", "position": [5, 0, 10], "components": [
        { "type": "BoxCollider", "isTrigger": true, "size": [12, 2, 12], "center": [0, 1, 0] },
        { "type": "LookAtTrigger", "Looker": [ { "object": "guard" } ], "OnTriggerEnterEvent": )" +
         Hook(Say("spotted")) + R"( } ] })");
    MoveHero({1, 0, 10});  // to the guard's left (−x)
    EXPECT_EQ(count("spotted"), 1u);
    // From the guard at x = 5 to the hero at x = 1 the offset is (-4, 0, 0), which gives the unit
    // direction (-1, 0, 0).
    const Vec3 facing = world->Object("Guard").transform().forward();
    EXPECT_NEAR(facing.x, -1.0f, 1e-3f);
    EXPECT_NEAR(facing.y, 0.0f, 1e-3f);
    EXPECT_NEAR(facing.z, 0.0f, 1e-3f);
}

// The lever sends "Open" to a door with two handlers for that type and one for "Close". The two
// "Open" handlers react and the third stays silent.
TEST_F(RelaysTest, ACommandReachesExactlyTheHandlersOfItsTypeInRegistrationOrder) {
    Load(R"(,
    { "id": "barrier", "name": "Barrier" },
    { "id": "door", "name": "Door", "components": [
        { "type": "GameCommandReceiver" },
        { "type": "GameCommandHandler", "interactionType": "Open", "OnInteraction": )" + Hook(Say("open A")) + R"( },
        { "type": "SetActiveCommandHandler", "interactionType": "Open", "active": false,
          "targets": [ { "object": "barrier" } ], "OnInteraction": )" + Hook(Say("open B")) + R"( },
        { "type": "GameCommandHandler", "interactionType": "Close", "OnInteraction": )" + Hook(Say("close")) + R"( } ] },
    { "name": "Lever", "components": [ { "type": "SendGameCommand", "interactionType": "Open",
        "interactiveObject": { "object": "door" } } ] })");
    GameCommandReceiver& door = world->Find<GameCommandReceiver>("Door");
    // The count includes both handler kinds, the plain one and the one that switches targets.
    EXPECT_EQ(door.handlerCount(GameCommandType::Open), 2u);
    world->Find<SendGameCommand>("Lever").Send();
    EXPECT_EQ(test::Said(*world, {"open A", "open B", "close"}), (std::vector<std::string>{"open A", "open B"}));
    // The second handler has "active" set to false, so receiving "Open" switches its target off in
    // addition to running its hook.
    EXPECT_FALSE(world->Object("Barrier").activeSelf());
    door.Receive(GameCommandType::Spawn);  // nothing registered: nothing happens
    EXPECT_EQ(count("close"), 0u);
}

// Runs one sender with different limits and compares how many sends get through and when the first
// arrives.
TEST_F(RelaysTest, SendersHonourOneShotCoolDownAndDelay) {
    struct Case {
        const char* what;
        // Extra JSON for the sender component, starting with its own comma; empty means default
        // settings.
        const char* fields;
        // sends at these frames; deliveries counted after 200 frames
        std::vector<int> sendFrames;
        std::size_t delivered;
        int firstDeliveryFrame;
    };
    // The 1 s cool-down lasts about 60 frames from the send at 0, so those at 30 and 59 are
    // dropped and the one at 70 passes, giving 2. Dropped sends do not restart the wait, as 70 is
    // just 11 frames after 59. A 0.5 s delay puts the first delivery near frame 30.
    const Case cases[] = {
        {"every send", "", {0, 1, 2}, 3, 0},
        {"one shot", R"(, "oneShot": true)", {0, 60, 120}, 1, 0},
        {"cool-down of 1 s", R"(, "coolDown": 1)", {0, 30, 59, 70}, 2, 0},
        {"delay of 0.5 s", R"(, "delay": 0.5)", {0}, 1, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Load(std::string(R"(,
        { "id": "door", "name": "Door", "components": [ { "type": "GameCommandReceiver" },
            { "type": "GameCommandHandler", "interactionType": "Start", "OnInteraction": )") +
             Hook(Say("delivered")) + R"( } ] },
        { "name": "Sender", "components": [ { "type": "SendGameCommand", "interactionType": "Start",
            "interactiveObject": { "object": "door" })" + c.fields + R"( } ] })");
        SendGameCommand& sender = world->Find<SendGameCommand>("Sender");
        int firstDelivery = -1;
        for (int frame = 0; frame < 200; ++frame) {
            // Sends come before the check and the step, so a delivery made inside Send() is noted
            // for the very frame it was sent in, such as 0 in the first three rows.
            for (int f : c.sendFrames)
                if (f == frame) sender.Send();
            if (firstDelivery < 0 && count("delivered") > 0) firstDelivery = frame;
            world->Step(1);
        }
        EXPECT_EQ(count("delivered"), c.delivered);
        // One frame of tolerance allows for rounding in the delayed case.
        EXPECT_NEAR(firstDelivery, c.firstDeliveryFrame, 1);
    }
}

}  // namespace
}  // namespace hw
