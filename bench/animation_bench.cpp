// 500 state machines, each with two layers (a locomotion blend with root motion, curves and step
// events on the base layer, a toggling upper-body layer) updating frame by frame: the cost of the
// animation system per frame and the heap allocations of a steady-state frame.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/Engine.h"

namespace hw {
namespace {

// The blend thresholds 0, 2 and 8 span the speeds that RunFrames feeds in, so all three locomotion
// clips get used. Each event's operation must match a name registered in Creature::Describe.
constexpr const char* kController = R"({"format": 1,
  "parameters": [
    {"name": "ForwardSpeed", "type": "float"}, {"name": "FootFall", "type": "float"},
    {"name": "Aiming", "type": "bool"}, {"name": "MeleeAttack", "type": "trigger"}],
  "clips": [
    {"name": "Idle", "length": 2, "loop": true,
     "curves": {"FootFall": 0}},
    {"name": "Walk", "length": 1, "loop": true,
     "rootMotion": {"velocity": [0, 0, 1], "velocityParameter": "ForwardSpeed"},
     "curves": {"FootFall": {"keys": [{"time": 0, "value": 1}, {"time": 0.25, "value": 0}, {"time": 0.5, "value": 1},
                                      {"time": 0.75, "value": 0}, {"time": 1, "value": 1}]}},
     "events": [{"time": 0, "operation": "PlayStep", "args": 1}, {"time": 0.5, "operation": "PlayStep", "args": 0}]},
    {"name": "Run", "length": 0.6, "loop": true,
     "rootMotion": {"velocity": [0, 0, 1], "velocityParameter": "ForwardSpeed", "turnRate": 5},
     "events": [{"time": 0.1, "operation": "PlayStep", "args": 1}, {"time": 0.6, "operation": "PlayStep", "args": 0}]},
    {"name": "Swing", "length": 0.8,
     "events": [{"time": 0.3, "operation": "AttackBegin"}, {"time": 0.6, "operation": "AttackEnd"}]},
    {"name": "Relaxed", "length": 1.5, "loop": true},
    {"name": "Aim", "length": 1, "loop": true}],
  "layers": [
    {"name": "Base Layer", "defaultState": "Locomotion", "states": [
      {"name": "Locomotion", "blend": {"parameter": "ForwardSpeed", "motions": [
         {"clip": "Idle", "threshold": 0}, {"clip": "Walk", "threshold": 2}, {"clip": "Run", "threshold": 8}]},
       "transitions": [{"to": "Attack", "duration": 0.1, "conditions": [{"parameter": "MeleeAttack", "mode": "if"}]}]},
      {"name": "Attack", "clip": "Swing", "transitions": [{"to": "Locomotion", "exitTime": 0.9, "duration": 0.15}]}]},
    {"name": "Upper Body", "weight": 0.5, "defaultState": "Relaxed", "states": [
      {"name": "Relaxed", "clip": "Relaxed", "transitions": [
        {"to": "Aiming", "duration": 0.2, "conditions": [{"parameter": "Aiming", "mode": "if"}]}]},
      {"name": "Aiming", "clip": "Aim", "transitions": [
        {"to": "Relaxed", "duration": 0.2, "conditions": [{"parameter": "Aiming", "mode": "ifNot"}]}]}]}]})";

/// The clip events' receiver, and (in physics mode) the body that takes the root motion.
class Creature final : public Component {
public:
    int steps = 0, attacks = 0;
    Vec3 moved{0.0f};
    void PlayStep(int) { ++steps; }
    void AttackBegin() { ++attacks; }
    void AttackEnd() {}
    static void Describe(TypeBuilder<Creature>& type) {
        type.Op("PlayStep", &Creature::PlayStep)
            .Op("AttackBegin", &Creature::AttackBegin)
            .Op("AttackEnd", &Creature::AttackEnd);
    }
};

class CreatureBody final : public Component {
public:
    // Reads this frame's deltas from the StateMachine on the same object, which must exist because
    // the pointer is not checked. The delta rotation is multiplied on the right, so the turn is
    // applied in the object's own frame.
    void OnRootMotion() override {
        const StateMachine& m = *GetComponent<StateMachine>();
        transform().SetPositionAndRotation(transform().position() + m.deltaPosition(),
                                           transform().rotation() * m.deltaRotation());
    }
};

// Builds the machines, drives them through a warm-up, then times further frames and reports
// allocations per frame. Both benchmarks share it and differ only in the update mode and the extra
// CreatureBody.
void RunFrames(benchmark::State& state, AnimationUpdateMode mode) {
    RegisterAllTypes();
    TypeRegistry::Global().Register<Creature, Component>("BenchCreature");
    TypeRegistry::Global().Register<CreatureBody, Component>("BenchCreatureBody");
    std::vector<std::string> problems;
    // One controller is shared by all the machines. When it comes back null, the first entry in
    // problems becomes the skip reason, so that list must not be empty then.
    auto controller = AnimatorController::FromJson(Json::parse(kController), "bench.json", problems);
    if (!controller) {
        state.SkipWithError(problems.front().c_str());
        return;
    }
    Engine engine;
    const int count = static_cast<int>(state.range(0));
    std::vector<StateMachine*> machines;
    for (int i = 0; i < count; ++i) {
        SceneObject& o = engine.CreateObject("Creature" + std::to_string(i));
        // A grid 25 wide with 2 units between neighbours: i = 27 lands at x = 4, z = 2.
        o.transform().SetPosition(
            {static_cast<float>(i % 25) * 2.0f, 0.0f, static_cast<float>(i / 25) * 2.0f});
        o.AddComponent<Creature>();
        if (mode == AnimationUpdateMode::AnimatePhysics) o.AddComponent<CreatureBody>();
        StateMachine* m = o.AddComponent<StateMachine>();
        m->SetController(controller);
        m->applyRootMotion = true;
        m->updateMode = mode;
        // Staggers the starting points in ten steps (machine 7 starts at 0.7), so the clips'
        // events do not all fall in the same frame.
        m->Play("Locomotion", 0, static_cast<float>(i % 10) / 10.0f);
        machines.push_back(m);
    }
    // Hashed at compile time, so the measured loop does no work on parameter names.
    constexpr int kForwardSpeed = StateMachine::Hash("ForwardSpeed");
    constexpr int kAiming = StateMachine::Hash("Aiming");
    constexpr int kMeleeAttack = StateMachine::Hash("MeleeAttack");
    std::int64_t frame = 0;
    // Speeds sweep the blend, upper layers toggle and attacks start, spread over the machines.
    auto drive = [&] {
        ++frame;
        for (int i = 0; i < count; ++i) {
            StateMachine& m = *machines[static_cast<std::size_t>(i)];
            // A full sweep takes about 628 frames, and neighbouring machines are 0.07 radians
            // apart. The speed below therefore runs between 0 and 8.
            const float phase = static_cast<float>(frame + i * 7) * 0.01f;
            m.SetFloat(kForwardSpeed, 4.0f + 4.0f * std::sin(phase));
            // Integer division flips the flag every 90 frames (1.5 s), and adding i keeps
            // neighbours in opposite states.
            m.SetBool(kAiming, (frame / 90 + i) % 2 == 0);
            // Each machine attacks once in 240 frames, so with 500 machines two or three start in
            // any frame.
            if ((frame + i) % 240 == 0) m.SetTrigger(kMeleeAttack);
        }
        engine.Frame(1.0f / 60.0f);
    };
    // 240 frames is one whole attack period, so each machine has been triggered exactly once, and
    // the aiming flag has taken both values.
    for (int i = 0; i < 240; ++i) drive();  // warm up: every state, transition and event has run
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        drive();
        ++frames;
    }
    // Read before the counters are filled, because adding entries to that map allocates as well.
    const std::uint64_t allocations = bench::AllocationCount() - before;
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
    state.counters["machines"] = static_cast<double>(count);
    int events = 0;
    // Steps are counted from creation, so this total includes the warm-up frames.
    for (StateMachine* m : machines) events += m->GetComponent<Creature>()->steps;
    state.counters["events"] = events;
}

void BM_AnimationFrameNormal(benchmark::State& state) {
    RunFrames(state, AnimationUpdateMode::Normal);
}
void BM_AnimationFramePhysics(benchmark::State& state) {
    RunFrames(state, AnimationUpdateMode::AnimatePhysics);
}

// A fixed iteration count spares the library its trial runs, each of which would repeat the setup
// and warm-up. The 500 arrives as state.range(0), and 2000 frames cover about three speed sweeps.
BENCHMARK(BM_AnimationFrameNormal)->Arg(500)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_AnimationFramePhysics)->Arg(500)->Iterations(2000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
