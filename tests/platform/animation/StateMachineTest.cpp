/*
 * Drives a StateMachine component in a small scene, one update of 1/60 s at a time, and checks its
 * transitions, Play and cross-fades, parameters, state dump and loading. Most tests load
 * transitions.json, change parameters or request a state, step the world and then read the current
 * or next state. Requests and parameter changes take effect in the next update, not in the call
 * itself, so a Step stands between cause and check. The expected times are counted in updates,
 * which ties them to the step length and to the clip lengths in the fixture.
 */
#include <gtest/gtest.h>

#include <functional>

#include "AnimationTestKit.h"
#include "platform/engine/Probe.h"
#include "platform/scene/StateDump.h"

namespace hw::test {
namespace {

StateMachine& Machine(TestWorld& world) {
    return world.Find<StateMachine>("Hero");
}
// Gives the state of layer 0. During a transition this is still the source; the target is read
// through GetNextStateInfo.
std::string Current(TestWorld& world) {
    return StateName(Machine(world).GetCurrentStateInfo(0));
}

// Each row changes parameters from their defaults and names the state reached after one update.
// "Idle" means that no transition passed.
TEST(StateMachineTransitions, ConditionsChooseTheTransition) {
    RegisterAnimationTestTypes();
    struct Case {
        const char* name;
        // Takes the machine as an argument because the row is built before its world exists.
        std::function<void(StateMachine&)> set;
        const char* expected;
    };
    // The last two rows fix the priority. When several transitions pass, those from any state win
    // over the state's own, and among the state's own the first in the list wins: Speed 1 and Mode
    // 2 both pass, and Move is taken.
    const Case cases[] = {
        {"float greater", [](StateMachine& m) { m.SetFloat("Speed", 0.6f); }, "Move"},
        {"float greater is strict", [](StateMachine& m) { m.SetFloat("Speed", 0.5f); }, "Idle"},
        {"int equals", [](StateMachine& m) { m.SetInteger("Mode", 2); }, "Pose"},
        {"int equals needs the value", [](StateMachine& m) { m.SetInteger("Mode", 3); }, "Idle"},
        {"bool ifNot", [](StateMachine& m) { m.SetBool("Grounded", false); }, "Fall"},
        {"any state with a trigger", [](StateMachine& m) { m.SetTrigger("Hit"); }, "Hurt"},
        {"any state before the state's own",
         [](StateMachine& m) {
             m.SetFloat("Speed", 1.0f);
             m.SetTrigger("Hit");
         },
         "Hurt"},
        {"the first passing transition in order",
         [](StateMachine& m) {
             m.SetFloat("Speed", 1.0f);
             m.SetInteger("Mode", 2);
         },
         "Move"},
    };
    for (const Case& c : cases) {
        // A new world for each row, so parameters and triggers set by one row can't reach the
        // next.
        TestWorld world(HeroScene("transitions.json"));
        ASSERT_TRUE(world.loaded()) << c.name;
        c.set(Machine(world));
        world.Step(1);
        EXPECT_EQ(Current(world), c.expected) << c.name;
        EXPECT_FALSE(Machine(world).IsInTransition(0))
            << c.name << ": transitions without a duration are instant";
    }
}

TEST(StateMachineTransitions, ExitTimeWaitsForTheSourceToReachIt) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("transitions.json"));
    StateMachine& m = Machine(world);
    m.SetInteger("Mode", 2);
    world.Step(1);
    ASSERT_EQ(Current(world), "Pose");
    // Mode 2 is what leads from Idle to Pose, so it is put back; otherwise Idle could go straight
    // to Pose again once it is reached.
    m.SetInteger("Mode", 0);
    // The update that took the transition left Pose at time 0, so the count starts here: 28
    // updates of 1/60 s in a clip of 0.5 s, or 30 updates, give 28/30.
    world.Step(28);  // the 0.5 s clip is at 28/30 of its length
    EXPECT_EQ(Current(world), "Pose");
    EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, 28.0f / 30.0f, 1e-4f);
    // 31 updates in all, one more than the clip is long, so rounding at the exact end doesn't
    // decide the result.
    world.Step(3);
    EXPECT_EQ(Current(world), "Idle");
}

TEST(StateMachineTransitions, ExitTimeBelowOneInALoopWaitsForTheNextPass) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("transitions.json"));
    StateMachine& m = Machine(world);
    m.Play("Pace");
    // Unlike a state entered by a transition, a played state advances in its first update, so 42
    // updates give 42/60 = 0.7.
    world.Step(42);  // 0.7 of the loop: past this pass's exit point at 0.5
    m.SetInteger("Mode", 1);
    world.Step(45);  // 1.45
    EXPECT_EQ(Current(world), "Pace") << "conditions that become true after the exit point wait a pass";
    // 42 + 45 + 4 = 91 updates, or 1.517. The exit point of the second pass is at 1.5, which is
    // update 90, and one more leaves room for rounding.
    world.Step(4);  // 1.517
    EXPECT_EQ(Current(world), "Idle");
}

TEST(StateMachineTransitions, TriggersStaySetUntilATransitionTakesThemThenAreConsumedOnce) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("transitions.json"));
    StateMachine& m = Machine(world);
    // Swing is set long before Move is reached and must still be there then.
    m.SetTrigger("Swing");  // only Move's transition tests it
    world.Step(5);
    EXPECT_TRUE(m.GetBool("Swing")) << "no transition took it";
    m.SetFloat("Speed", 1.0f);
    // Swing is already set when Move is entered, yet Attack follows one update later: a single
    // update takes one transition here, not a chain of them.
    world.Step(1);
    EXPECT_EQ(Current(world), "Move");
    world.Step(1);
    EXPECT_EQ(Current(world), "Attack");
    EXPECT_FALSE(m.GetBool("Swing")) << "the transition consumed it";
    // Attack starts at 0 and lasts 30 updates, and the 31st covers rounding. If Swing were still
    // set, Move would lead to Attack again.
    world.Step(31);  // Attack ends (exit time 1 of 0.5 s) and Move does not go back to Attack
    EXPECT_EQ(Current(world), "Move");
    world.Step(10);
    EXPECT_EQ(Current(world), "Move");

    m.SetTrigger("Swing");
    // Set and reset fall between two updates, so no transition ever sees the trigger.
    m.ResetTrigger("Swing");
    world.Step(1);
    EXPECT_EQ(Current(world), "Move") << "a reset trigger is gone";
}

TEST(StateMachineTransitions, FixedDurationCrossFadeAdvancesBothStatesAndThenSwitches) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("transitions.json"));
    StateMachine& m = Machine(world);
    // Lets Idle run for a while, so that its time differs from the target's and the two can't be
    // mistaken for each other.
    world.Step(6);
    const float idleStart = m.GetCurrentStateInfo(0).normalizedTime;
    m.CrossFadeInFixedTime("Move", 0.24f);
    EXPECT_FALSE(m.IsInTransition(0)) << "the cross-fade starts at the next update";
    world.Step(1);
    ASSERT_TRUE(m.IsInTransition(0));
    EXPECT_EQ(Current(world), "Idle");
    EXPECT_EQ(StateName(m.GetNextStateInfo(0)), "Move");
    EXPECT_TRUE(m.GetNextStateInfo(0).IsTag("Moving"));
    // 0.24 s is 14.4 updates. After 14 the transition is still running at 0.233 s, and the 15th,
    // at 0.25 s, ends it.
    world.Step(13);  // 14 frames: 0.233 of the 0.24 s
    ASSERT_TRUE(m.IsInTransition(0));
    EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, idleStart + 14.0f / 60.0f, 1e-4f)
        << "the source plays on";
    EXPECT_NEAR(m.GetNextStateInfo(0).normalizedTime, 14.0f / 60.0f, 1e-4f)
        << "the target plays from its start";
    world.Step(1);
    EXPECT_FALSE(m.IsInTransition(0));
    EXPECT_EQ(Current(world), "Move");
    EXPECT_EQ(m.GetNextStateInfo(0).shortNameHash, 0) << "no next state outside a transition";
}

TEST(StateMachineTransitions, CrossFadeWithAnOffsetStartsTheTargetThatFarIn) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("transitions.json"));
    StateMachine& m = Machine(world);
    m.CrossFadeInFixedTime("Pose", 0.1f, 0, 0.25f);  // 0.25 s into a 0.5 s clip
    world.Step(1);
    // The offset is in seconds: 0.25 s of a 0.5 s clip is 0.5 in normalised time. One update then
    // adds (1/60) / 0.5 = 2/60. The transition lasts 0.1 s, so there is still a next state to
    // read.
    EXPECT_NEAR(m.GetNextStateInfo(0).normalizedTime, 0.5f + 2.0f / 60.0f, 1e-4f);
}

TEST(StateMachinePlay, StartsTheStateAtTheGivenTimeAndRestartsTheCurrentOne) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("transitions.json"));
    StateMachine& m = Machine(world);
    m.Play("Pace", 0, 0.25f);
    EXPECT_EQ(Current(world), "Idle") << "Play takes effect at the next update";
    world.Step(1);
    EXPECT_EQ(Current(world), "Pace");
    EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, 0.25f + 1.0f / 60.0f, 1e-5f);
    // Moves Pace away from its start, so that a restart shows as a jump back to 1/60.
    world.Step(10);
    m.Play(StateMachine::Hash("Base Layer.Pace"));  // by full-path id, layer -1, time 0
    world.Step(1);
    EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, 1.0f / 60.0f, 1e-5f)
        << "playing the current state restarts it";
    EXPECT_TRUE(m.GetCurrentStateInfo(0).IsName("Base Layer.Pace"));
}

TEST(StateMachinePlay, InterruptsARunningTransition) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("transitions.json"));
    StateMachine& m = Machine(world);
    m.CrossFadeInFixedTime("Move", 1.0f);
    world.Step(2);
    ASSERT_TRUE(m.IsInTransition(0));
    // The transition takes a full second and only two updates have passed, so it is Play that ends
    // it. Neither Idle nor the old target Move may be left behind.
    m.Play("Fall");
    world.Step(1);
    EXPECT_FALSE(m.IsInTransition(0));
    EXPECT_EQ(Current(world), "Fall");
}

TEST(StateMachineParameters, UnknownNamesAndWrongTypesAreReportedOnceAndChangeNothing) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("transitions.json"));
    StateMachine& m = Machine(world);
    // The same four mistakes three times over; each must be logged once, so that a faulty call
    // made every frame doesn't flood the log.
    for (int i = 0; i < 3; ++i) {
        m.SetFloat("Sped", 1.0f);
        m.SetBool("Speed", true);
        m.Play("Nowhere");
        // Goes in by id, but the message still has to give the parameter's name.
        m.SetFloat(StateMachine::Hash("Speed"), std::nanf(""));
    }
    EXPECT_EQ(world.log().Count("StateMachine on Hero: no parameter \"Sped\""), 1u);
    EXPECT_EQ(world.log().Count("StateMachine on Hero: parameter \"Speed\" is a float, not a bool"), 1u);
    EXPECT_EQ(world.log().Count("StateMachine on Hero: no state \"Nowhere\" in any layer"), 1u);
    EXPECT_EQ(world.log().Count("StateMachine on Hero: parameter \"Speed\" takes finite numbers only"), 1u);
    // Neither the call of the wrong type nor the NaN may have reached the stored value.
    EXPECT_EQ(m.GetFloat("Speed"), 0.0f);
    world.Step(1);
    EXPECT_EQ(Current(world), "Idle");
    // Reading an unknown parameter gives 0 instead of failing.
    EXPECT_EQ(m.GetInteger("Sped"), 0);
}

TEST(StateMachineParameters, DefaultsComeFromTheControllerAndReturnAfterReactivation) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("transitions.json"));
    StateMachine& m = Machine(world);
    EXPECT_TRUE(m.GetBool("Grounded"));
    EXPECT_EQ(Current(world), "Idle") << "before the first update: the default state";
    m.SetFloat("Speed", 1.0f);
    world.Step(3);
    ASSERT_EQ(Current(world), "Move");
    world.Object("Hero").SetActive(false);
    world.Object("Hero").SetActive(true);
    // No update has run since the reactivation, so the reset to the default state and default
    // parameters is visible at once.
    EXPECT_EQ(Current(world), "Idle") << "a reactivated machine starts afresh";
    EXPECT_EQ(m.GetFloat("Speed"), 0.0f);
    world.Step(1);
    EXPECT_EQ(Current(world), "Idle");
}

TEST(StateMachineDump, ShowsEachLayersStateTimeTransitionTargetAndParameters) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("transitions.json"));
    StateMachine& m = Machine(world);
    world.Step(30);
    // A value that differs from the default, so the dump must show the current parameters and not
    // those of the controller.
    m.SetInteger("Mode", 7);
    m.CrossFadeInFixedTime("Move", 1.0f);
    world.Step(1);
    const Json dump = DumpState(world.engine());
    // Points into `dump`, which therefore has to stay alive and unchanged until the last check. It
    // stays null if the object or the component is missing, and the ASSERT below catches that.
    const Json* fields = nullptr;
    for (const Json& o : dump["objects"])
        if (o["path"] == "Hero")
            for (const Json& c : o["components"])
                if (c["type"] == "StateMachine") fields = &c["fields"];
    ASSERT_NE(fields, nullptr);
    const Json& layer = (*fields)["layers"][0];
    EXPECT_EQ(layer["name"], "Base Layer");
    EXPECT_EQ(layer["state"], "Idle");
    // The 30 updates and the one that began the cross-fade make 31/60, as the source plays on
    // during a transition.
    EXPECT_NEAR(layer["normalizedTime"].get<float>(), 31.0f / 60.0f, 1e-4f);
    EXPECT_EQ(layer["transitionTo"], "Move");
    EXPECT_EQ((*fields)["parameters"]["Mode"], 7);
    EXPECT_EQ((*fields)["parameters"]["Grounded"], true);
    EXPECT_EQ((*fields)["parameters"]["Speed"], 0.0);
}

TEST(StateMachineContent, EventHooksReachTheMachinesOperations) {
    // Hooks name their target by object id ("hero"), not by object name, and call operations by
    // name with JSON arguments. The second call carries a number, so both a string and an integer
    // have to arrive.
    RegisterAnimationTestTypes();
    TypeRegistry::Global().Register<HookHolder>("HookHolder");
    TestWorld world(R"({"format": 1, "objects": [
        {"id": "hero", "name": "Hero", "components": [{"type": "StateMachine", "controller": ")" +
                    AnimatorFixture("transitions.json") + R"("}]},
        {"name": "Switch", "components": [{"type": "HookHolder", "onFire": [
            {"target": {"object": "hero", "component": "StateMachine"}, "operation": "SetTrigger", "args": ["Hit"]},
            {"target": {"object": "hero", "component": "StateMachine"}, "operation": "SetInteger", "args": ["Mode", 4]}]}]}]})");
    ASSERT_TRUE(world.loaded());
    // Calls both operations in this line, but the machine reacts in the update that follows.
    world.Find<HookHolder>("Switch").Fire();
    world.Step(1);
    EXPECT_EQ(Current(world), "Hurt");
    EXPECT_EQ(Machine(world).GetInteger("Mode"), 4);
}

TEST(StateMachineContent, ABrokenControllerFailsTheSceneWithItsProblem) {
    RegisterAnimationTestTypes();
    struct Case {
        const char* file;
        const char* fragment;
    };
    const Case cases[] = {
        {"broken.json", "broken.json: line 2, column 1: syntax error"},
        {"missing.json", "missing.json: cannot open the file"},
    };
    for (const Case& c : cases) {
        TestWorld world(HeroScene(c.file));
        EXPECT_FALSE(world.loaded()) << c.file;
        EXPECT_TRUE(world.log().ContainsSubstring(c.fragment)) << c.file;
        // The log must also name the component and field that refer to the file, so an author can
        // find the reference and not just the bad file.
        EXPECT_TRUE(world.log().ContainsSubstring("StateMachine.controller")) << c.file;
    }
}

}  // namespace
}  // namespace hw::test
