/*
 * Checks which callbacks state behaviours receive, in what order and in which update. The trace
 * behaviours write each call to one shared list, Trace(), and Frame returns what a single update
 * added to it. The tests walk a machine through transitions, Play, deactivation and an exception,
 * and compare whole call lists, so an extra call fails as surely as a missing one. Within each
 * kind of call the layer's behaviour comes first, then the group's, then the state's own.
 */
#include <gtest/gtest.h>

#include "AnimationTestKit.h"

namespace hw::test {
namespace {

StateMachine& Machine(TestWorld& world, const std::string& path = "Hero") {
    return world.Find<StateMachine>(path);
}

/// The trace of one update.
std::vector<std::string> Frame(TestWorld& world) {
    // The list is shared and keeps growing, so it is cleared before the step; otherwise calls from
    // earlier steps would show up in this frame. The result is a copy, which the next Frame call
    // leaves alone.
    Trace().clear();
    world.Step(1);
    return Trace();
}

using Calls = std::vector<std::string>;

// Each Frame call below is one update of 1/60 s and the expectations build on one another, so
// adding or removing a frame shifts all that follow.
TEST(StateBehaviours, CallSequenceThroughATransitionIntoAGroupAndBack) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("behaviours.json"));
    ASSERT_TRUE(world.loaded());
    StateMachine& m = Machine(world);
    // The layer's behaviour hears every state; the group's hears the states inside it.
    EXPECT_EQ(Frame(world), (Calls{"layer:MachineEnter", "layer:Enter:Idle", "idle:Enter:Idle"}))
        << "no update call in the update a state starts";
    EXPECT_EQ(Frame(world), (Calls{"layer:Update:Idle", "idle:Update:Idle"}))
        << "the first update with no transition is not a no-transition update";
    // Settled calls start one update later than Update calls, and each behaviour gets its Settled
    // call right after its own Update.
    EXPECT_EQ(Frame(world),
              (Calls{"layer:Update:Idle", "layer:Settled:Idle", "idle:Update:Idle", "idle:Settled:Idle"}));

    m.SetTrigger("Go");  // a 0.04 s transition into the group: three updates
    // The target is entered in the update that starts the transition, and the group's MachineEnter
    // precedes any Enter inside it. The source still gets its Update, while the target gets its
    // first one in the next frame.
    EXPECT_EQ(Frame(world), (Calls{"moving:MachineEnter", "layer:Enter:Walk", "moving:Enter:Walk",
                                   "walk:Enter:Walk", "layer:Update:Idle", "idle:Update:Idle"}));
    const Calls during = {"layer:Update:Idle", "idle:Update:Idle", "layer:Update:Walk", "moving:Update:Walk",
                          "walk:Update:Walk"};
    EXPECT_EQ(Frame(world), during) << "both states update while the transition runs; neither is settled";
    EXPECT_EQ(Frame(world), during);
    // Three updates make 0.05 s, which is past the 0.04 s duration, and the exit calls come in the
    // fourth. Walk is not settled yet in this update, only in the one after.
    EXPECT_EQ(Frame(world), (Calls{"layer:Exit:Idle", "idle:Exit:Idle", "layer:Update:Walk",
                                   "moving:Update:Walk", "walk:Update:Walk"}))
        << "the source exits as the transition completes";
    EXPECT_EQ(Frame(world), (Calls{"layer:Update:Walk", "layer:Settled:Walk", "moving:Update:Walk",
                                   "moving:Settled:Walk", "walk:Update:Walk", "walk:Settled:Walk"}));

    m.SetTrigger("Back");  // an instant transition out of the group
    // Without a duration, exit and enter fall into the same update. MachineExit comes after the
    // group has heard its state's Exit and before the new state is entered. Idle is outside the
    // group, so "moving" hears nothing more.
    EXPECT_EQ(Frame(world), (Calls{"layer:Exit:Walk", "moving:Exit:Walk", "walk:Exit:Walk",
                                   "moving:MachineExit", "layer:Enter:Idle", "idle:Enter:Idle"}));
    EXPECT_EQ(Frame(world), (Calls{"layer:Update:Idle", "idle:Update:Idle"}));
}

TEST(StateBehaviours, PlayEntersAndLeavesGroupsLikeATransition) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("behaviours.json"));
    StateMachine& m = Machine(world);
    // These two updates enter Idle and get past its start. Their calls don't reach the comparison,
    // because Frame clears the list.
    world.Step(2);
    m.Play("Walk");
    EXPECT_EQ(Frame(world), (Calls{"layer:Exit:Idle", "idle:Exit:Idle", "moving:MachineEnter",
                                   "layer:Enter:Walk", "moving:Enter:Walk", "walk:Enter:Walk"}));
    m.Play("Walk");  // the same state again: the group stays entered
    EXPECT_EQ(Frame(world), (Calls{"layer:Exit:Walk", "moving:Exit:Walk", "walk:Exit:Walk",
                                   "layer:Enter:Walk", "moving:Enter:Walk", "walk:Enter:Walk"}));
}

TEST(StateBehaviours, EachMachineHasItsOwnInstancesWithTheAuthoredFieldsLinkedByTheirOwner) {
    RegisterAnimationTestTypes();
    // Both objects get the same text and so name the same controller file, which makes any sharing
    // of behaviour instances between the two machines visible.
    const std::string machine = R"({"type": "StateMachine", "controller": ")" +
                                AnimatorFixture("behaviours.json") + R"("}, {"type": "TraceBrain"})";
    TestWorld world(R"({"format": 1, "objects": [{"name": "A", "components": [)" + machine +
                    R"(]}, {"name": "B", "components": [)" + machine + "]}]}");
    ASSERT_TRUE(world.loaded());
    // Plain pointers to instances that belong to the machines. Those in `a` must not be used once
    // A's controller has been taken away below.
    std::vector<TraceBehaviour*> a, b;
    Machine(world, "A").GetBehaviours(a);
    Machine(world, "B").GetBehaviours(b);
    ASSERT_EQ(a.size(), 4u);
    ASSERT_EQ(b.size(), 4u);
    EXPECT_NE(a[0], b[0]);
    EXPECT_EQ(a[0]->label, "layer");
    EXPECT_EQ(a[3]->label, "walk");
    EXPECT_EQ(world.Find<TraceBrain>("A").linked, 4);
    EXPECT_EQ(a[1]->linked<TraceBrain>(), &world.Find<TraceBrain>("A"));
    EXPECT_EQ(b[1]->linked<TraceBrain>(), &world.Find<TraceBrain>("B"));

    Machine(world, "A").SetController(nullptr);  // drop A's instances: B's are untouched
    world.Step(3);
    // Three updates give two calls, as the first one enters the state and makes no update call.
    EXPECT_EQ(b[1]->updates, 2);
    Destroy(world.Find<TraceBrain>("B"));
    EXPECT_EQ(b[1]->link(), nullptr) << "a link to a destroyed component reads as none";
}

TEST(StateBehaviours, DeactivationCallsNothingAndTheNextActivationEntersAfresh) {
    RegisterAnimationTestTypes();
    TestWorld world(HeroScene("behaviours.json"));
    StateMachine& m = Machine(world);
    world.Step(1);
    m.SetTrigger("Go");
    // Five updates are enough to finish the 0.04 s transition, so the machine is in Walk, inside
    // the group, when it is switched off. An Exit or MachineExit would therefore show if one were
    // made.
    world.Step(5);
    Trace().clear();
    world.Object("Hero").SetActive(false);
    world.Step(3);
    EXPECT_TRUE(Trace().empty()) << "no exit calls: a creature being unloaded must not act";
    world.Object("Hero").SetActive(true);
    // The new start goes to the default state and not back to Walk, and the layer's MachineEnter
    // comes again.
    EXPECT_EQ(Frame(world), (Calls{"layer:MachineEnter", "layer:Enter:Idle", "idle:Enter:Idle"}));
}

TEST(StateBehaviours, AThrowingBehaviourIsLoggedAndTheUpdateGoesOn) {
    RegisterAnimationTestTypes();
    class Thrower : public StateBehaviour {
    public:
        void OnStateEnter(StateMachine&, const StateInfo&, int) override {
            throw std::runtime_error("broken brain");
        }
    };
    // The registry is global, so the name stays registered after this test ends.
    StateBehaviourRegistry::Global().Register<Thrower>("Thrower");
    std::vector<std::string> problems;
    auto controller = AnimatorController::FromJson(Json::parse(R"({"format": 1,
        "layers": [{"name": "L", "states": [{"name": "S", "behaviours": [{"type": "Thrower"}]}]}]})"),
                                                   "inline.json", problems);
    ASSERT_TRUE(controller) << (problems.empty() ? "" : problems.front());
    TestWorld world(
        R"({"format": 1, "objects": [{"name": "Hero", "components": [{"type": "StateMachine"}]}]})");
    Machine(world).SetController(controller);
    world.Step(2);
    EXPECT_TRUE(world.log().Contains("OnStateEnter failed on Hero (StateMachine): broken brain"));
    // The state has no clip, yet its time runs as if it were one second long: two updates give
    // 2/60. The throw in the first update cost the machine no time.
    EXPECT_NEAR(Machine(world).GetCurrentStateInfo(0).normalizedTime, 2.0f / 60.0f, 1e-5f);
}

}  // namespace
}  // namespace hw::test
