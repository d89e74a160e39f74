/*
 * Checks how the animation system drives state machines: which clock each update mode follows,
 * what freezing holds still, and how machines join and leave the set it updates. Scenes come from
 * JSON, and the time and events are read back through the state info and the shared trace. The
 * test types must be registered before a world is built, which also empties that trace.
 */
#include <gtest/gtest.h>

#include "AnimationTestKit.h"
#include "platform/animation/AnimationSystem.h"

namespace hw::test {
namespace {

// The path defaults to the object of the shared hero scene; the two-machine test passes its own
// names.
StateMachine& Machine(TestWorld& world, const std::string& path = "Hero") {
    return world.Find<StateMachine>(path);
}

TEST(AnimationSystem, NormalMachinesUseFrameTimeAndPhysicsMachinesStepTime) {
    RegisterAnimationTestTypes();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Frame", "components": [{"type": "StateMachine", "controller": ")" +
                    AnimatorFixture("transitions.json") + R"("}]},
        {"name": "Step", "components": [{"type": "StepCounter"}, {"type": "StateMachine", "updateMode": "AnimatePhysics",
                                         "controller": ")" +
                    AnimatorFixture("transitions.json") + R"("}]}]})");
    ASSERT_TRUE(world.loaded());
    world.Step(45, 1.0f / 45.0f);  // one second of 45 Hz frames, with 60 Hz steps in between
    // 45 frames of 1/45 s make one second, and the state lasts one second, so seconds and
    // normalised time can be compared directly.
    EXPECT_NEAR(Machine(world, "Frame").GetCurrentStateInfo(0).normalizedTime, 1.0f, 1e-4f);
    const int steps = world.Find<StepCounter>("Step").steps;
    // The number of steps within that second is not fixed exactly, so a lower bound guards against
    // the physics side hardly running, and the next check uses the counted steps.
    EXPECT_GT(steps, 55);
    EXPECT_NEAR(Machine(world, "Step").GetCurrentStateInfo(0).normalizedTime,
                steps * world.engine().time().fixedDeltaTime, 1e-4f);
}

TEST(AnimationSystem, SpeedZeroAndTimeScaleZeroFreezeTimeMotionEventsAndTransitions) {
    RegisterAnimationTestTypes();
    struct Case {
        const char* name;
        const char* mode;
        bool byTimeScale;
    };
    const Case cases[] = {{"speed 0, per frame", "Normal", false},
                          {"speed 0, with physics", "AnimatePhysics", false},
                          {"time scale 0, per frame", "Normal", true},
                          {"time scale 0, with physics", "AnimatePhysics", true}};
    for (const Case& c : cases) {
        Trace().clear();
        TestWorld world(HeroScene(
            "locomotion.json", std::string(R"(, "applyRootMotion": true, "updateMode": ")") + c.mode + "\"",
            R"(, {"type": "EventRecorder"}, {"type": "MotionBody"})"));
        StateMachine& m = Machine(world);
        const MotionBody& body = world.Find<MotionBody>("Hero");
        m.SetFloat("ForwardSpeed", 2.0f);
        world.Step(20);
        if (c.byTimeScale)
            Time::SetTimeScale(0);
        else
            m.speed = 0;
        world.Step(1);  // the frame the freeze starts in may still run a step with physics
        // The snapshot is taken after that extra frame; taken earlier, a last physics step could
        // change the values and fail the comparisons below.
        const float time = m.GetCurrentStateInfo(0).normalizedTime;
        const Vec3 position = world.Object("Hero").transform().position();
        const std::size_t events = Trace().size();
        const int calls = body.calls;
        // Set while frozen, the trigger must neither start a transition now nor be lost: it has to
        // take effect once time runs again.
        m.SetTrigger("MeleeAttack");
        world.Step(90);
        EXPECT_EQ(m.GetCurrentStateInfo(0).normalizedTime, time) << c.name;
        EXPECT_EQ(world.Object("Hero").transform().position(), position) << c.name;
        EXPECT_EQ(Trace().size(), events) << c.name << ": no events (the walk steps every half second)";
        EXPECT_EQ(body.calls, calls) << c.name << ": no root-motion hook while frozen";
        EXPECT_FALSE(m.IsInTransition(0)) << c.name;
        // A zero delta is required just for speed 0. The time scale cases make no claim about the
        // last reported delta.
        if (!c.byTimeScale) {
            EXPECT_EQ(m.deltaPosition(), Vec3Zero()) << c.name;
        }
        // Both are restored whichever one was changed. The time scale is set through a static call
        // rather than on this world, so it must not stay at 0 for the cases that follow.
        Time::SetTimeScale(1);
        m.speed = 1;
        world.Step(2);
        EXPECT_TRUE(m.IsInTransition(0)) << c.name << ": the trigger waited";
        EXPECT_GT(m.GetCurrentStateInfo(0).normalizedTime, time) << c.name;
    }
}

TEST(AnimationSystem, MachinesLeaveWhenDeactivatedEvenFromAnotherMachinesEvent) {
    RegisterAnimationTestTypes();
    class Deactivator : public Component {
    public:
        Ref<SceneObject> target;
        void Deactivate() { target->SetActive(false); }
        static void Describe(TypeBuilder<Deactivator>& type) {
            type.Field("target", &Deactivator::target).Op("Deactivate", &Deactivator::Deactivate);
        }
    };
    // The type has to be known before the scene below is parsed, since both objects name it.
    TypeRegistry::Global().Register<Deactivator, Component>("Deactivator");
    std::vector<std::string> problems;
    auto controller = AnimatorController::FromJson(Json::parse(R"({"format": 1,
        "clips": [{"name": "Tick", "length": 0.5, "loop": true, "events": [{"time": 0.5, "operation": "Deactivate"}]}],
        "layers": [{"name": "L", "states": [{"name": "S", "clip": "Tick"}]}]})"),
                                                   "inline.json", problems);
    ASSERT_TRUE(controller);
    // Each machine's event deactivates the other object, whichever updates first.
    TestWorld world(R"({"format": 1, "objects": [
        {"id": "a", "name": "A", "components": [{"type": "StateMachine"}, {"type": "Deactivator", "target": {"object": "b"}}]},
        {"id": "b", "name": "B", "components": [{"type": "StateMachine"}, {"type": "Deactivator", "target": {"object": "a"}}]}]})");
    ASSERT_TRUE(world.loaded());
    SceneObject& a = world.Object("A");
    SceneObject& b = world.Object("B");
    a.GetComponent<StateMachine>()->SetController(controller);
    b.GetComponent<StateMachine>()->SetController(controller);
    AnimationSystem& system = world.engine().GetSystem<AnimationSystem>();
    // Both objects are active, so both machines are counted before any frame has run.
    EXPECT_EQ(system.machineCount(), 2u);
    // The event is at normalised time 0.5 of a half-second clip, so it is due at 0.25 s. 31 frames
    // reach 0.52 s, past that event and before the next one at 0.75 s.
    world.Step(31);
    EXPECT_EQ(system.machineCount(), 1u);
    // Exactly one object may stay active. If the machine switched off during the update still
    // fired its event, both would be inactive and the two flags equal.
    EXPECT_NE(a.activeSelf(), b.activeSelf())
        << "the machine deactivated mid-update did not run its own event";
    // Which machine updates first is left open, so the inactive object is looked up instead of
    // assumed.
    SceneObject& sleeper = a.activeSelf() ? b : a;
    sleeper.SetActive(true);
    // The machine is counted again as soon as its object is activated, without a frame in between,
    // and its state is back at time 0 instead of where it stopped.
    EXPECT_EQ(system.machineCount(), 2u);
    EXPECT_EQ(sleeper.GetComponent<StateMachine>()->GetCurrentStateInfo(0).normalizedTime, 0.0f)
        << "it starts afresh";
}

}  // namespace
}  // namespace hw::test
