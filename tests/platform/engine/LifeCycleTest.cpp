/*
 * Checks when the engine runs creation, activation, start, frame and destruction hooks, mostly by
 * reading the event list that all Probes share. RegisterProbes comes first in each test, because
 * it registers the types the scenes name and empties the list, and loading a scene already adds
 * entries. The tests then change objects, step the world and compare counts and positions, with
 * labels telling the Probes apart. Further tests cover physics time and two engines living side by
 * side.
 */
#include <gtest/gtest.h>

#include "Probe.h"
#include "platform/scene/Instantiate.h"

namespace hw::test {
namespace {

TEST(LifeCycle, EveryCreationHookRunsBeforeAnyStartAndFindsSeeUnbornComponents) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "A", "components": [{"type": "Probe", "label": "a", "findOnCreate": true}]},
        {"name": "B", "components": [{"type": "Probe", "label": "b"}]}]})");
    ASSERT_TRUE(world.loaded());
    EXPECT_EQ(CountOf("a:OnStart"), 0) << "start hooks wait for the first frame";
    world.Step(1);
    EXPECT_LT(IndexOf("b:OnCreate"), IndexOf("a:OnStart"));
    EXPECT_LT(IndexOf("a:OnActivate"), IndexOf("a:OnStart"));
    EXPECT_LT(IndexOf("a:OnStart"), IndexOf("a:OnFrame"));
    // A's creation hook ran first, yet the find saw a Probe (itself, the first in scene order).
    EXPECT_EQ(world.Find<Probe>("A").foundOnCreate, &world.Find<Probe>("A"));
    // Together with the step above this makes four frames and four OnFrame calls, so the first
    // OnFrame came in the same step as OnStart.
    world.Step(3);
    EXPECT_EQ(CountOf("a:OnStart"), 1);
    EXPECT_EQ(CountOf("a:OnFrame"), 4);
}

TEST(LifeCycle, ObjectAuthoredInactiveIsCreatedOnFirstActivationInsideSetActive) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Sleeper", "active": false, "components": [{"type": "Probe", "label": "s"}]}]})");
    world.Step(2);
    EXPECT_EQ(CountOf("s:OnCreate"), 0);
    world.Object("Sleeper").SetActive(true);
    EXPECT_EQ(CountOf("s:OnCreate"), 1) << "activation runs the hooks inside the call";
    EXPECT_EQ(CountOf("s:OnActivate"), 1);
    world.Object("Sleeper").SetActive(false);
    EXPECT_EQ(CountOf("s:OnDeactivate"), 1);
    // Both activations fall between two steps, so OnStart is still pending here and the step below
    // runs it once for the two.
    world.Object("Sleeper").SetActive(true);
    world.Step(1);
    EXPECT_EQ(CountOf("s:OnCreate"), 1);
    EXPECT_EQ(CountOf("s:OnActivate"), 2);
    EXPECT_EQ(CountOf("s:OnStart"), 1) << "start runs once per lifetime, not per activation";
}

// The Probe switches its own object off inside OnCreate, before its activation hook has run. That
// hook must then be skipped, not run and undone.
TEST(LifeCycle, DeactivatingDuringCreationSuppressesActivation) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Activity", "components": [{"type": "Probe", "label": "act", "deactivateSelfOnCreate": true}]}]})");
    world.Step(2);
    EXPECT_EQ(CountOf("act:OnCreate"), 1);
    EXPECT_EQ(CountOf("act:OnActivate"), 0);
    EXPECT_EQ(CountOf("act:OnFrame"), 0);
    // Creation is already done, so this runs only the activation hook that was held back.
    world.Object("Activity").SetActive(true);
    EXPECT_EQ(CountOf("act:OnCreate"), 1);
    EXPECT_EQ(CountOf("act:OnActivate"), 1);
}

TEST(LifeCycle, ChildrenFollowTheirParentsActiveState) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "P", "children": [
            {"name": "C", "components": [{"type": "Probe", "label": "c"}]},
            {"name": "Off", "active": false, "components": [{"type": "Probe", "label": "off"}]}]}]})");
    world.Step(1);
    world.Object("P").SetActive(false);
    // C keeps its own active flag while its parent is off. That flag is what brings C back with P
    // further down, while Off, whose own flag is false, stays as it was.
    EXPECT_FALSE(world.Object("P/C").activeInHierarchy());
    EXPECT_TRUE(world.Object("P/C").activeSelf());
    EXPECT_EQ(CountOf("c:OnDeactivate"), 1);
    world.Step(1);
    EXPECT_EQ(CountOf("c:OnFrame"), 1) << "inactive objects get no frame hooks";
    world.Object("P").SetActive(true);
    EXPECT_EQ(CountOf("c:OnActivate"), 2);
    EXPECT_EQ(CountOf("off:OnCreate"), 0) << "a child inactive itself stays unborn";
}

TEST(LifeCycle, DestructionIsDeferredAndHandlesDieAtOnce) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Victim", "components": [{"type": "Probe", "label": "v"}],
         "children": [{"name": "Kid", "components": [{"type": "Probe", "label": "k"}]}]}]})");
    world.Step(1);
    SceneObject& victim = world.Object("Victim");
    Ref<Probe> probe(victim.GetComponent<Probe>());
    Ref<Probe> kid(world.Object("Victim/Kid").GetComponent<Probe>());
    // Destroy only marks the objects: handles turn false now, but the memory lasts until the frame
    // ends. The plain reference victim may therefore be read up to the next Step and not after it,
    // which is why the last check looks the object up by name.
    Destroy(victim);
    EXPECT_FALSE(probe) << "the handle tests false from the moment of Destroy";
    EXPECT_FALSE(kid) << "children die with their parent";
    EXPECT_EQ(probe, nullptr);
    // A call through a dead handle throws instead of reaching the object, even though its memory
    // still exists.
    EXPECT_THROW(probe->Ping(), MissingReference);
    EXPECT_EQ(victim.name(), "Victim") << "still readable until the frame ends";
    EXPECT_EQ(CountOf("v:OnDestroy"), 0);
    world.Step(1);
    EXPECT_EQ(CountOf("v:OnDeactivate"), 1) << "destruction runs the deactivation hooks";
    EXPECT_EQ(CountOf("v:OnDestroy"), 1);
    EXPECT_EQ(CountOf("k:OnDestroy"), 1);
    EXPECT_LT(IndexOf("k:OnDestroy"), IndexOf("v:OnDestroy")) << "children before parents";
    EXPECT_EQ(world.FindObject("Victim"), nullptr);
}

TEST(LifeCycle, DestroyingOneComponentAndDelayedDestruction) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Host", "components": [{"type": "Probe", "label": "one"}, {"type": "Probe", "label": "two"}]}]})");
    world.Step(1);
    SceneObject& host = world.Object("Host");
    std::vector<Probe*> probes;
    host.GetComponents(probes);
    ASSERT_EQ(probes.size(), 2u);
    Destroy(*probes[0]);
    world.Step(1);
    // Fetched anew, since the first pointer in probes refers to a component that the step has
    // destroyed.
    std::vector<Probe*> left;
    host.GetComponents(left);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->label, "two");
    EXPECT_EQ(CountOf("one:OnDestroy"), 1);

    // At 60 frames a second the delay is 30 frames. 29 steps reach about 0.483 s and 31 about
    // 0.517 s, so the checks keep clear of frame 30, where rounding could decide either way.
    Engine::Current().Destroy(host, 0.5f);
    world.Step(29);
    EXPECT_NE(world.FindObject("Host"), nullptr) << "the delay is in scaled seconds";
    world.Step(2);
    EXPECT_EQ(world.FindObject("Host"), nullptr);
}

TEST(LifeCycle, InstantiateRunsCreationAtOnceAndStartLater) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Original", "position": [1, 2, 3], "components": [{"type": "Probe", "label": "orig"}],
         "children": [{"id": "kid", "name": "Kid"}]}]})");
    world.Step(1);
    SceneObject& original = world.Object("Original");
    // The Probe refers to itself, which lets the test see whether the copy's reference is
    // redirected into the copy.
    original.GetComponent<Probe>()->other = Ref<Probe>(original.GetComponent<Probe>());
    // The copy carries the same label as the original, so the original's creation and start
    // entries must go before the counts below can speak for the copy alone.
    Events().clear();
    SceneObject* copy = Instantiate(original, Vec3(5, 0, 0), QuatIdentity());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(CountOf("orig:OnCreate"), 1) << "the copy's creation hook runs inside the call";
    EXPECT_EQ(CountOf("orig:OnStart"), 0);
    EXPECT_FLOAT_EQ(copy->transform().position().x, 5.0f);
    ASSERT_NE(copy->transform().Find("Kid"), nullptr);
    // A reference inside the copied subtree points at the copy, not the original.
    EXPECT_EQ(copy->GetComponent<Probe>()->other.get(), copy->GetComponent<Probe>());
    world.Step(1);
    EXPECT_EQ(CountOf("orig:OnStart"), 1);
}

TEST(LifeCycle, AFailingHookIsLoggedAndTheFrameGoesOn) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"name": "Bad", "components": [{"type": "Probe", "label": "bad", "throwOnFrame": true}]},
        {"name": "Good", "components": [{"type": "Probe", "label": "good"}]}]})");
    // A Probe records OnFrame before it throws, so failing frames are counted too. Three entries
    // for Bad mean it was called again after each failure.
    world.Step(3);
    EXPECT_EQ(CountOf("good:OnFrame"), 3);
    EXPECT_EQ(CountOf("bad:OnFrame"), 3) << "the failing component stays alive";
    EXPECT_TRUE(world.log().ContainsSubstring("OnFrame failed on Bad (Probe): probe failure"));
}

TEST(FrameHooks, ListChangesDuringAWalkTakeEffectNextFrame) {
    RegisterProbes();
    TestWorld world(R"({"format": 1, "objects": [
        {"id": "a", "name": "A", "components": [{"type": "Probe", "label": "a", "disableOtherOnFrame": true,
                                                 "other": {"object": "b"}}]},
        {"id": "b", "name": "B", "components": [{"type": "Probe", "label": "b", "disableOtherOnFrame": true,
                                                 "other": {"object": "a"}}]}]})");
    world.Step(1);
    // Whichever ran first disabled the other before its turn came, so exactly one ran.
    EXPECT_EQ(CountOf("a:OnFrame") + CountOf("b:OnFrame"), 1);
    world.Step(2);
    // Maximum and minimum are used because the test does not fix which of the two runs first. The
    // winner runs in all three frames; the loser stays disabled and never runs.
    EXPECT_EQ(std::max(CountOf("a:OnFrame"), CountOf("b:OnFrame")), 3);
    EXPECT_EQ(std::min(CountOf("a:OnFrame"), CountOf("b:OnFrame")), 0);
    EXPECT_EQ(world.engine().hookListSize(Hook::Frame), 1u) << "the hole left in the walk was closed";
}

TEST(FrameHooks, PhysicsStepsFollowScaledTimeWithABacklogLimit) {
    RegisterProbes();
    TestWorld world;
    const float step = world.engine().time().fixedDeltaTime;
    world.Step(60);
    // 60 frames make one second of game time, so this is the number of physics steps in a second.
    // One step of tolerance allows for rounding at the last boundary.
    const double expected = 60.0 / 60.0 / step;
    EXPECT_NEAR(world.engine().time().fixedTime / step, expected, 1.0);
    const double before = world.engine().time().fixedTime;
    Time::SetTimeScale(0.0f);
    world.Step(30);
    EXPECT_DOUBLE_EQ(world.engine().time().fixedTime, before) << "no physics steps at time scale 0";
    EXPECT_NEAR(world.engine().time().time, 1.0, 1e-5) << "game time stands still too";
    // The scale must be back at 1 before the stall, or no step would run and the limit below would
    // hold without being tested.
    Time::SetTimeScale(1.0f);
    world.Step(1, 10.0f);  // a long stall: the frame is clamped to 1/3 s and at most 8 steps run
    // The frame clamp alone would not give this bound: with a physics step of 1/60 s, a third of a
    // second holds 20 steps.
    EXPECT_LE(world.engine().time().fixedTime - before, 8 * step + 1e-6);
}

}  // namespace
}  // namespace hw::test

namespace hw::test {
namespace {

TEST(Engines, AnOlderEngineEndingWhileANewerLivesTearsDownInItsOwnWorld) {
    RegisterProbes();
    // Held by pointer so that it can end before the newer world; two locals would be destroyed in
    // the opposite order.
    auto older = std::make_unique<TestWorld>(R"({"format": 1, "objects": [
        {"name": "Old", "components": [{"type": "Probe", "label": "old"}, {"type": "Camera"}]}]})");
    TestWorld newer(R"({"format": 1, "objects": [{"name": "New", "components": [{"type": "Camera"}]}]})");
    older->Step(1);
    newer.Step(1);
    // Tearing down runs the old Probe's deactivation hook while the newer engine is alive.
    // Afterwards the newer engine must be current and still step with its own object in place.
    older.reset();
    EXPECT_EQ(CountOf("old:OnDeactivate"), 1);
    EXPECT_TRUE(&Engine::Current() == &newer.engine()) << "the newer engine is current again";
    newer.Step(2);
    EXPECT_NE(newer.FindObject("New"), nullptr);
}

}  // namespace
}  // namespace hw::test
