// Fifty chompers chasing the hero over a navigation mesh: a frame with its physics step (the hero's
// controller, every chomper's body, ground ray and brain, the crowd, the state machines, Bullet),
// the time the crowd takes in it, the share of chompers chasing, and the heap allocations of a
// steady-state frame. Twenty droids (wheeled, hovering and turrets) fighting the hero: a frame with
// their sight rays, controllers, motors, guns and homing missiles, and its heap allocations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <vector>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "enemies/ChomperBehavior.h"
#include "enemies/ProjectileTargetable.h"
#include "platform/droids/DroidBrain.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/SceneLoader.h"

namespace hw {
namespace {

/// Notes the time at its place in the physics step's system stages: ordered before the crowd (-100),
/// between the crowd and the state machines (0), and after the state machines and the Bullet world.
template <int Order>
class StageClock final : public EngineSystem {
public:
    using Clock = std::chrono::steady_clock;
    Clock::time_point animateAt, simulateAt;
    void OnStepAnimate() override { animateAt = Clock::now(); }
    void OnStepSimulate() override { simulateAt = Clock::now(); }
    int order() const override { return Order; }
};

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

void BM_FiftyChompersChasing(benchmark::State& state) {
    RegisterAllTypes();
    EngineOptions options;
    options.contentRoot = HW_SOURCE_DIR "/content";
    Engine engine(options);
    engine.GetSystem<PreferenceStore>().SetInt("Jump_Tutorial", 1);
    if (!engine.GetSystem<SceneLoader>().LoadFileNow(HW_SOURCE_DIR
                                                     "/tests/fixtures/creatures/fifty_chompers.json")) {
        state.SkipWithError("the scene does not load");
        return;
    }
    std::vector<ChomperBehavior*> chompers;
    engine.FindObjectsOfType(chompers);
    if (chompers.size() != 50) {
        state.SkipWithError("expected 50 chompers");
        return;
    }
    NavigationSystem& nav = engine.GetSystem<NavigationSystem>();
    auto& early = engine.GetSystem<StageClock<-200>>();
    auto& middle = engine.GetSystem<StageClock<-50>>();
    auto& late = engine.GetSystem<StageClock<50>>();
    VirtualControls& controls = engine.GetSystem<InputSystem>().virtualControls();
    std::int64_t frames = 0;
    // The hero runs a slow circle, so the pack keeps re-planning after it.
    auto frame = [&] {
        const float angle = static_cast<float>(frames % 600) / 600.0f * 2.0f * kPi;
        controls.SetAxis("Horizontal", 0.5f * std::cos(angle));
        controls.SetAxis("Vertical", 0.5f * std::sin(angle));
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    // Long enough for every chomper to have bitten once: a bite sizes its weapon's sweep buffer once.
    for (int i = 0; i < 1800; ++i) frame();
    const std::uint64_t before = bench::AllocationCount();
    const std::int64_t first = frames;
    double navigation = 0.0, animation = 0.0, physics = 0.0, total = 0.0;
    for (auto _ : state) {
        nav.ResetStepSeconds();
        const auto start = std::chrono::steady_clock::now();
        frame();
        total += Seconds(start, std::chrono::steady_clock::now());
        navigation += nav.stepSeconds();
        // One physics step per 1/60 s frame: the clocks hold that step's stage times.
        animation += Seconds(middle.animateAt, late.animateAt);
        physics += Seconds(early.simulateAt, late.simulateAt);
    }
    const double measured = static_cast<double>(frames - first);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / measured;
    state.counters["navigation_us"] = navigation / measured * 1e6;
    state.counters["animation_us"] = animation / measured * 1e6;
    state.counters["physics_us"] = physics / measured * 1e6;
    state.counters["game_us"] = (total - navigation - animation - physics) / measured * 1e6;
    int chasing = 0;
    for (ChomperBehavior* c : chompers)
        if (c->target()) ++chasing;
    state.counters["chasing"] = chasing;
}
BENCHMARK(BM_FiftyChompersChasing)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_TwentyDroidsFighting(benchmark::State& state) {
    RegisterAllTypes();
    EngineOptions options;
    options.contentRoot = HW_SOURCE_DIR "/content";
    Engine engine(options);
    engine.GetSystem<PreferenceStore>().SetInt("Jump_Tutorial", 1);
    if (!engine.GetSystem<SceneLoader>().LoadFileNow(HW_SOURCE_DIR "/tests/enemies/fixtures/twenty_droids.json")) {
        state.SkipWithError("the scene does not load");
        return;
    }
    std::vector<DroidBrain*> droids;
    engine.FindObjectsOfType(droids);
    if (droids.size() != 20) {
        state.SkipWithError("expected 20 droids");
        return;
    }
    // The hero is shot at all the time; kept alive, it never goes through a respawn.
    engine.Frame(1.0f / 60.0f);
    if (SceneObject* hero = engine.FindWithTag("Player"))
        if (auto* hearts = hero->GetComponent<DamageReceiver>()) {
            hearts->invulnerable = true;
            hearts->invulnerabilityTime = kInfinity;
        }
    VirtualControls& controls = engine.GetSystem<InputSystem>().virtualControls();
    std::int64_t frames = 0;
    // The hero runs a slow circle inside the ring, so wheels turn, hovers follow and turrets aim.
    auto frame = [&] {
        const float angle = static_cast<float>(frames % 600) / 600.0f * 2.0f * kPi;
        controls.SetAxis("Horizontal", 0.4f * std::cos(angle));
        controls.SetAxis("Vertical", 0.4f * std::sin(angle));
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    // Long enough for every gun to have made its missiles (they are pooled from then on).
    for (int i = 0; i < 1800; ++i) frame();
    const std::uint64_t before = bench::AllocationCount();
    const std::int64_t first = frames;
    for (auto _ : state) frame();
    const double measured = static_cast<double>(frames - first);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / measured;
    int ready = 0;
    for (DroidBrain* d : droids)
        if (d->IsReady()) ++ready;
    state.counters["droids_awake"] = ready;
    std::vector<ProjectileTargetable*> missiles;
    engine.FindObjectsOfType(missiles);
    state.counters["missiles_flying"] = static_cast<double>(missiles.size());
}
BENCHMARK(BM_TwentyDroidsFighting)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
