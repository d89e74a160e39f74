// Clips as the state machine plays them: root motion, curve parameters and events.
#include <gtest/gtest.h>

#include <cmath>

#include "AnimationTestKit.h"

namespace hw::test {
namespace {

// The scenes here name their animated object "Hero", so the lookup needs no path argument.
StateMachine& Machine(TestWorld& world) {
    return world.Find<StateMachine>("Hero");
}

/// A hero facing +x (yaw 90) with the given machine fields and extra components.
std::string TurnedHero(const std::string& machineFields, const std::string& components) {
    // Both strings are spliced in after existing JSON values, so a non-empty one has to begin with
    // its own comma.
    return R"({"format": 1, "objects": [{"name": "Hero", "rotation": [0, 90, 0], "components": [
        {"type": "StateMachine", "controller": ")" +
           AnimatorFixture("locomotion.json") + "\"" + machineFields + "}" + components + "]}]}";
}

TEST(RootMotion, AParameterScaledBlendMovesTheObjectAtThatSpeedInEitherUpdateMode) {
    RegisterAnimationTestTypes();
    struct Case {
        const char* mode;
        float forwardSpeed;  // 3 blends walk and run; 8 and above is the run alone
    };
    const Case cases[] = {
        {"Normal", 3.0f}, {"Normal", 9.0f}, {"AnimatePhysics", 3.0f}, {"AnimatePhysics", 9.0f}};
    for (const Case& c : cases) {
        TestWorld world(
            TurnedHero(std::string(R"(, "applyRootMotion": true, "updateMode": ")") + c.mode + "\"",
                       R"(, {"type": "StepCounter"})"));
        ASSERT_TRUE(world.loaded());
        Machine(world).SetFloat("ForwardSpeed", c.forwardSpeed);
        world.Step(60);
        const bool physics = std::string(c.mode) == "AnimatePhysics";
        // Physics steps need not line up with frames, so the time a physics-driven machine has
        // played is its step count times the step length. In Normal mode 60 frames of 1/60 s make
        // one second, so a speed of 9 should carry the hero 9 units.
        const float seconds =
            physics ? world.Find<StepCounter>("Hero").steps * world.engine().time().fixedDeltaTime
                    : 60.0f / 60.0f;
        const Vec3 p = world.Object("Hero").transform().position();
        EXPECT_NEAR(p.x, c.forwardSpeed * seconds, 1e-3f) << c.mode << " " << c.forwardSpeed;
        // The clip moves along the object's forward axis, z. With a yaw of 90 degrees that becomes
        // world x, and nothing may remain on z.
        EXPECT_NEAR(p.z, 0.0f, 1e-4f) << "the velocity is in the object's own frame";
        // The delta covers just the latest update and is in world axes: at speed 3 and 1/60 s it
        // is 0.05 on x.
        EXPECT_NEAR(Machine(world).deltaPosition().x,
                    c.forwardSpeed * (physics ? world.engine().time().fixedDeltaTime : 1.0f / 60.0f), 1e-5f);
    }
}

TEST(RootMotion, AComponentWithTheHookMovesTheBodyItselfInStepTime) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("locomotion.json",
                              R"(, "applyRootMotion": true, "updateMode": "AnimatePhysics")",
                              R"(, {"type": "MotionBody", "gain": 2}, {"type": "StepCounter"})"));
    StateMachine& m = Machine(world);
    m.SetFloat("ForwardSpeed", 2.0f);
    world.Step(30);
    const MotionBody& body = world.Find<MotionBody>("Hero");
    const int steps = world.Find<StepCounter>("Hero").steps;
    const float step = world.engine().time().fixedDeltaTime;
    // The hook runs inside the physics step here, so its call count must equal the count kept by
    // StepCounter on the same object.
    EXPECT_EQ(body.calls, steps) << "once per machine update";
    EXPECT_FLOAT_EQ(body.lastDeltaTime, step);
    EXPECT_NEAR(body.received.z, 2.0f * steps * step, 1e-4f);
    // The body moves the object by its gain of 2 times each delta. If the machine applied the
    // motion as well, the object would have travelled three times the received distance instead of
    // two.
    EXPECT_NEAR(world.Object("Hero").transform().position().z, 2.0f * body.received.z, 1e-4f)
        << "the machine leaves the transform to the hook";

    m.applyRootMotion = false;
    const Vec3 before = world.Object("Hero").transform().position();
    world.Step(10);
    // The calls stay at their old count while ten frames add ten physics steps, hence the
    // difference of 10.
    EXPECT_EQ(body.calls, world.Find<StepCounter>("Hero").steps - 10)
        << "no hook without applied root motion";
    EXPECT_EQ(world.Object("Hero").transform().position(), before);
    EXPECT_NEAR(m.deltaPosition().z, 2.0f * step, 1e-5f) << "the delta is still reported";
}

TEST(RootMotion, TheTurnRateScaledByItsParameterTurnsAboutUp) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("locomotion.json", R"(, "applyRootMotion": true)"));
    StateMachine& m = Machine(world);
    m.Play("Turning");
    // The parameter scales the state's turn rate, so half of it gives 45 degrees after 60 frames
    // and 0.75 degrees in each.
    m.SetFloat("AngleDelta", 0.5f);  // 45 degrees per second
    world.Step(60);
    EXPECT_NEAR(world.Object("Hero").transform().eulerAngles().y, 45.0f, 0.01f);
    EXPECT_NEAR(Angle(m.deltaRotation(), QuatIdentity()), 45.0f / 60.0f, 1e-3f);
}

TEST(RootMotion, ACrossFadeBlendsTheMotionOfBothStatesByWeight) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("locomotion.json", R"(, "applyRootMotion": true)"));
    StateMachine& m = Machine(world);
    m.SetFloat("ForwardSpeed", 2.0f);  // the combo's own motion is 0.5 per second
    world.Step(10);
    m.SetTrigger("MeleeAttack");
    world.Step(1);
    ASSERT_TRUE(m.IsInTransition(0));
    // The start is read after the frame that began the transition, so that frame's motion is left
    // out of the measured distance.
    const float start = world.Object("Hero").transform().position().z;
    while (m.IsInTransition(0)) world.Step(1);
    const float moved = world.Object("Hero").transform().position().z - start;
    // Over the 0.25 s the weight goes from 0 to 1: about the mean of 2 and 0.5 for a quarter second.
    EXPECT_NEAR(moved, 0.25f * 1.25f, 0.02f);
}

TEST(ClipCurves, TheParameterFollowsThePlayingClipAcrossLoops) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("locomotion.json"));
    StateMachine& m = Machine(world);  // ForwardSpeed 0: the walk alone
    // The reference the parameter is compared with: 1 at the start, middle and end of the pass and
    // 0 at both quarters. Its first and last keys agree, so the loop wrap causes no jump.
    Curve footFall;
    for (const auto& [time, value] :
         {std::pair{0.0f, 1.0f}, {0.25f, 0.0f}, {0.5f, 1.0f}, {0.75f, 0.0f}, {1.0f, 1.0f}})
        footFall.AddKey(time, value);
    for (int frame = 1; frame <= 100; ++frame) {
        world.Step(1);
        const double t = frame / 60.0;
        // Taking the fraction of the elapsed time maps it into the one-second loop. Frame 75 is at
        // 1.25 s, so it is compared with the curve at 0.25, where the value is 0.
        ASSERT_NEAR(m.GetFloat("FootFall"), footFall.Evaluate(static_cast<float>(t - std::floor(t))), 1e-3f)
            << "frame " << frame;
    }
    // A value above the curve's range makes an accepted write visible: the parameter must still be
    // at most 1 afterwards, and the log must name it.
    m.SetFloat("FootFall", 5.0f);
    EXPECT_TRUE(
        world.log().Contains("StateMachine on Hero: parameter \"FootFall\" is written by clip curves"));
    EXPECT_LE(m.GetFloat("FootFall"), 1.0f);
}

TEST(ClipCurves, ACrossFadeToAClipWithoutTheCurveFadesItToTheDefault) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("locomotion.json"));
    StateMachine& m = Machine(world);
    world.Step(59);  // near the end of the walk's pass, where the foot curve is near 1
    m.SetTrigger("MeleeAttack");
    world.Step(1);
    world.Step(7);  // about half-way through the 0.25 s transition
    const float walk = m.GetFloat("FootFall");
    // The bounds are wide because two things change at once: the walk goes on along its curve
    // while its weight falls. They merely rule out a value that has already dropped to zero or has
    // not been faded.
    EXPECT_GT(walk, 0.1f);
    EXPECT_LT(walk, 0.7f);
    while (m.IsInTransition(0)) world.Step(1);
    EXPECT_EQ(m.GetFloat("FootFall"), 0.0f) << "the combo has no foot curve: the parameter's default";
}

TEST(ClipEvents, FireOncePerPassIncludingTheLoopWrapWhateverTheFrameLength) {
    RegisterAnimationTestTypes();
    struct Case {
        int frames;
        float frameTime;
    };
    // At 1/3 s per frame an event rarely falls on a frame boundary, so events must be found by the
    // span each update covers. Both cases end at 2.33 s, before the step due at 2.5 s.
    for (const Case& c : {Case{140, 1.0f / 60.0f}, Case{7, 1.0f / 3.0f}}) {  // 2.33 s either way
        // The trace is one static list shared by all worlds, and registration clears it just once,
        // so each case has to empty it.
        Trace().clear();
        TestWorld world(HeroScene("locomotion.json", "", R"(, {"type": "EventRecorder"})"));
        world.Step(c.frames, c.frameTime);
        // The walk's steps at 0 and 0.5 of its one-second loop: 0, 0.5, 1, 1.5, 2.
        const std::vector<std::string> expected = {"PlayStep 1", "PlayStep 0", "PlayStep 1", "PlayStep 0",
                                                   "PlayStep 1"};
        EXPECT_EQ(Trace(), expected) << c.frames << " frames";
    }
}

TEST(ClipEvents, BothStatesFireDuringATransition) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("locomotion.json", "", R"(, {"type": "EventRecorder"})"));
    StateMachine& m = Machine(world);
    // 27 frames bring the walk to 0.45. Its step at 0.5 is due three frames later, well inside the
    // 0.25 s fade of 15 frames.
    world.Step(27);  // the walk at 0.45
    m.SetTrigger("MeleeAttack");
    // 70 frames are about 1.17 s, long enough for the combo to finish and the walk to start over.
    world.Step(70);
    const std::vector<std::string> expected = {
        "PlayStep 1",          // the walk's start
        "PlayStep 0",          // the walk's half-way step, while it fades out
        "MeleeAttackStart 1",  // 0.2 of the combo, still in the fade
        "MeleeAttackEnd",
        "Finished",    // at the combo's end, as the fade back to the walk begins
        "PlayStep 1",  // the walk again from its start, fading in
    };
    EXPECT_EQ(Trace(), expected);
}

TEST(ClipEvents, AStateThatEndsInTheUpdateItPassesItsLastEventStillFiresIt) {
    RegisterAnimationTestTypes();
    std::vector<std::string> problems;
    // The event and the exit are both at normalised time 1 of a half-second clip, so one update
    // reaches them together. The event has to fire before the machine forgets state A.
    auto controller = AnimatorController::FromJson(Json::parse(R"({"format": 1,
        "clips": [{"name": "Once", "length": 0.5, "events": [{"time": 1, "operation": "Finished"}]}],
        "layers": [{"name": "L", "states": [{"name": "A", "clip": "Once", "transitions": [{"to": "B", "exitTime": 1}]},
                                            {"name": "B"}]}]})"),
                                                   "inline.json", problems);
    ASSERT_TRUE(controller);
    TestWorld world(R"({"format": 1, "objects": [{"name": "Hero", "components": [
        {"type": "StateMachine"}, {"type": "EventRecorder"}]}]})");
    // The scene's machine has no controller of its own; it gets the parsed one here, before the
    // first frame.
    Machine(world).SetController(controller);
    // 40 frames are 0.67 s, past the clip's end at 0.5 s. One entry in the trace then shows that
    // the event was neither lost nor repeated.
    world.Step(40);
    EXPECT_TRUE(Machine(world).GetCurrentStateInfo(0).IsName("B"));
    EXPECT_EQ(Trace(), std::vector<std::string>{"Finished"});
}

TEST(ClipEvents, PlayAtANormalisedTimeFiresOnlyTheEventsFromThere) {
    RegisterAnimationTestTypes();
    struct Case {
        float start;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {0.0f, {"MeleeAttackStart 1", "MeleeAttackEnd", "Finished"}},
        {0.2f, {"MeleeAttackStart 1", "MeleeAttackEnd", "Finished"}},  // an event at the start time fires
        {0.5f, {"MeleeAttackEnd", "Finished"}},
    };
    for (const Case& c : cases) {
        Trace().clear();
        TestWorld world(HeroScene("locomotion.json", "", R"(, {"type": "EventRecorder"})"));
        StateMachine& m = Machine(world);
        m.Play("NimbetCombo1", 0, c.start);
        world.Step(1);
        // The start time is normalised. One frame adds 1/60 to it, so the first update already
        // advances the state from where Play put it.
        EXPECT_NEAR(m.GetCurrentStateInfo(0).normalizedTime, c.start + 1.0f / 60.0f, 1e-5f);
        world.Step(70);
        std::vector<std::string> combo;
        // The walk follows once the combo has ended and adds its own steps to the trace. Entries
        // that begin with "PlayStep" are dropped so that just the combo's events are compared.
        for (const std::string& t : Trace())
            if (t.rfind("PlayStep", 0) != 0) combo.push_back(t);
        EXPECT_EQ(combo, c.expected) << c.start;
    }
}

TEST(ClipEvents, AnEventNoComponentTakesIsReportedOnce) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("locomotion.json"));
    // The walk passes its step events five times in these 2.17 s and no component here takes them,
    // yet the log may hold a single report.
    world.Step(130);
    EXPECT_EQ(
        world.log().Count("StateMachine on Hero: no component takes the event \"PlayStep\" of clip \"Walk\""),
        1u);
}

}  // namespace
}  // namespace hw::test
