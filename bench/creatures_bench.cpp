// Fifty chompers chasing the hero over a navigation mesh: a frame with its physics step (the hero's
// controller, every chomper's body, ground ray and brain, the crowd, the state machines, Bullet),
// the time the crowd takes in it, the share of chompers chasing, and the heap allocations of a
// steady-state frame. Twenty launchers cycling acid blobs through their pools: loads, shots,
// flights, bursts with their sounds and effects, and the allocations of a steady-state frame.
// Twenty grenadiers round the hero: the same frame with their grenades in the air and going off,
// and their shields rising.
// steady-state frame. Twenty droids (wheeled, hovering and turrets) fighting the hero: a frame with
// their sight rays, controllers, motors, guns and homing missiles, and its heap allocations.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "enemies/ChomperBehavior.h"
#include "enemies/GrenadierBehaviour.h"
#include "enemies/GrenadierGrenade.h"
#include "enemies/RangeWeapon.h"
#include "enemies/SpitterBehaviour.h"
#include "enemies/ProjectileTargetable.h"
#include "platform/droids/DroidBrain.h"
#include "platform/engine/Engine.h"
#include "platform/engine/EngineSystem.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/navigation/NavigationSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/kit/ObjectPool.h"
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

EngineOptions BenchOptions() {
    EngineOptions options;
    options.contentRoot = HW_SOURCE_DIR "/content";
    return options;
}

/// Loads a fixture scene with the jump tutorial marked done (it would stop time the first time the
/// hero jumps); false, with the benchmark skipped, when the scene does not load.
bool LoadFixture(Engine& engine, benchmark::State& state, const char* path) {
    engine.GetSystem<PreferenceStore>().SetInt("Jump_Tutorial", 1);
    if (engine.GetSystem<SceneLoader>().LoadFileNow(path)) return true;
    state.SkipWithError("the scene does not load");
    return false;
}

void BM_FiftyChompersChasing(benchmark::State& state) {
    RegisterAllTypes();
    Engine engine(BenchOptions());
    if (!LoadFixture(engine, state, HW_SOURCE_DIR "/tests/fixtures/creatures/fifty_chompers.json")) return;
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

void BM_TwentyLaunchersCyclingBlobs(benchmark::State& state) {
    RegisterAllTypes();
    Engine engine(BenchOptions());
    if (!LoadFixture(engine, state, HW_SOURCE_DIR "/tests/fixtures/creatures/twenty_launchers.json")) return;
    std::vector<RangeWeapon*> launchers;
    engine.FindObjectsOfType(launchers);
    if (launchers.size() != 20) {
        state.SkipWithError("expected 20 launchers");
        return;
    }
    // Each launcher loads, holds the blob at its muzzle for half a second and lobs it at its target
    // every 1.5 s, staggered, so about two of its blobs are in the air or bursting at any moment.
    constexpr std::int64_t kCycle = 90, kHold = 30;
    std::int64_t frames = 0;
    int shots = 0;
    auto frame = [&] {
        for (std::size_t i = 0; i < launchers.size(); ++i) {
            const std::int64_t phase = (frames + static_cast<std::int64_t>(i) * 4) % kCycle;
            RangeWeapon& w = *launchers[i];
            if (phase == 0) w.LoadProjectile();
            if (phase == kHold) {
                const Vec3 from = w.transform().position();
                w.Attack(Vec3(from.x * 0.8f, 0.5f, from.z * 0.8f));
                ++shots;
            }
        }
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    for (int i = 0; i < 1800; ++i) frame();
    const std::uint64_t before = bench::AllocationCount();
    const std::int64_t first = frames;
    const int firstShots = shots;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        total += Seconds(start, std::chrono::steady_clock::now());
    }
    const double measured = static_cast<double>(frames - first);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / measured;
    state.counters["frame_us"] = total / measured * 1e6;
    state.counters["shots_per_s"] = static_cast<double>(shots - firstShots) / (measured / 60.0);
    int pooled = 0, out = 0;
    for (RangeWeapon* w : launchers) {
        pooled += w->projectilePool()->size();
        out += w->projectilePool()->size() - w->projectilePool()->freeCount();
    }
    state.counters["pool_instances"] = pooled;
    state.counters["blobs_out"] = out;
}
BENCHMARK(BM_TwentyLaunchersCyclingBlobs)->Iterations(3000)->Unit(benchmark::kMicrosecond);

/// The hero (with hit points to spare) at the origin of an 80 m field, `count` grenadiers on a ring of
/// `radius` metres facing it.
Json GrenadierRing(int count, float radius) {
    Json objects = Json::array();
    objects.push_back({{"name", "Ground"},
                       {"position", {0, -0.5, 0}},
                       {"components", {{{"type", "BoxCollider"}, {"size", {80, 1, 80}}}}}});
    objects.push_back({{"name", "NavMesh"}, {"components", {{{"type", "NavigationMesh"}}}}});
    objects.push_back({{"template", "templates/hero.json"},
                       {"position", {0, 0, 0}},
                       {"overrides", {{"DamageReceiver.maxHitPoints", 100000}}}});
    for (int i = 0; i < count; ++i) {
        const float angle = static_cast<float>(i) / static_cast<float>(count) * 2.0f * kPi;
        objects.push_back({{"template", "templates/Grenadier.json"},
                           {"name", "Grenadier_" + std::to_string(i)},
                           {"position", {radius * std::sin(angle), 0, radius * std::cos(angle)}},
                           {"rotation", {0, angle * 180.0f / kPi + 180.0f, 0}}});
    }
    return {{"format", 1}, {"name", "TwentyGrenadiers"}, {"objects", objects}};
}

void BM_TwentyGrenadiersGuarding(benchmark::State& state) {
    RegisterAllTypes();
    Engine engine(BenchOptions());
    engine.GetSystem<PreferenceStore>().SetInt("Jump_Tutorial", 1);
    if (!engine.GetSystem<SceneLoader>().LoadDocumentNow(GrenadierRing(20, 7.0f), "twenty_grenadiers.json")) {
        state.SkipWithError("the scene does not load");
        return;
    }
    std::vector<GrenadierBehaviour*> grenadiers;
    engine.FindObjectsOfType(grenadiers);
    if (grenadiers.size() != 20) {
        state.SkipWithError("expected 20 grenadiers");
        return;
    }
    VirtualControls& controls = engine.GetSystem<InputSystem>().virtualControls();
    std::int64_t frames = 0;
    // The hero wanders a slow circle inside the ring, so some grenadiers shoot and some shield.
    auto frame = [&] {
        const float angle = static_cast<float>(frames % 900) / 900.0f * 2.0f * kPi;
        controls.SetAxis("Horizontal", 0.4f * std::cos(angle));
        controls.SetAxis("Vertical", 0.4f * std::sin(angle));
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    // Long enough for every grenadier to have thrown and every pool to have been drawn on.
    for (int i = 0; i < 1800; ++i) frame();
    int shotsBefore = 0;
    for (const GrenadierBehaviour* g : grenadiers) shotsBefore += g->shotsFired();
    const std::uint64_t before = bench::AllocationCount();
    const std::int64_t first = frames;
    double total = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        total += Seconds(start, std::chrono::steady_clock::now());
    }
    const double measured = static_cast<double>(frames - first);
    int shots = 0, shielded = 0;
    for (const GrenadierBehaviour* g : grenadiers) {
        shots += g->shotsFired();
        shielded += g->shieldUp() ? 1 : 0;
    }
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / measured;
    state.counters["frame_us"] = total / measured * 1e6;
    state.counters["shots_per_s"] = static_cast<double>(shots - shotsBefore) / (measured / 60.0);
    state.counters["shields_up_at_end"] = shielded;
}
BENCHMARK(BM_TwentyGrenadiersGuarding)->Iterations(3000)->Unit(benchmark::kMicrosecond);

void BM_TwentyDroidsFighting(benchmark::State& state) {
    RegisterAllTypes();
    Engine engine(BenchOptions());
    if (!LoadFixture(engine, state, HW_SOURCE_DIR "/tests/enemies/fixtures/twenty_droids.json")) return;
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
    // Long enough for every gun to have fired (its first shot makes its pool of missiles) and for
    // the fight to settle.
    for (int i = 0; i < 4800; ++i) frame();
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

// Twenty spitters in a ring round a hero who stands in the middle: wind-ups, shots, blobs in flight
// and bursting on the hero, the launchers' cameras handing the view about. The hero cannot die here.
void BM_TwentySpittersShooting(benchmark::State& state) {
    RegisterAllTypes();
    Engine engine(BenchOptions());
    if (!LoadFixture(engine, state, HW_SOURCE_DIR "/tests/fixtures/creatures/twenty_spitters.json")) return;
    std::vector<SpitterBehaviour*> spitters;
    engine.FindObjectsOfType(spitters);
    if (spitters.size() != 20) {
        state.SkipWithError("expected 20 spitters");
        return;
    }
    std::int64_t frames = 0;
    auto frame = [&] {
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    // Every spitter fires many times first, so each blob and burst has been made once.
    for (int i = 0; i < 3600; ++i) frame();
    const std::uint64_t before = bench::AllocationCount();
    const std::int64_t first = frames;
    for (auto _ : state) frame();
    const double measured = static_cast<double>(frames - first);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / measured;
    int seeing = 0;
    for (SpitterBehaviour* s : spitters)
        if (s->target()) ++seeing;
    state.counters["seeing"] = seeing;
}
BENCHMARK(BM_TwentySpittersShooting)->Iterations(3000)->Unit(benchmark::kMicrosecond);

// A boss fight's worth of launchers at once: ten spitters in a ring, a grenadier and the boss all
// shooting at a hero who stands in the middle and cannot die, so blobs and grenades are always in
// flight and bursting.
void BM_SpittersGrenadierAndBoss(benchmark::State& state) {
    RegisterAllTypes();
    Engine engine(BenchOptions());
    if (!LoadFixture(engine, state, HW_SOURCE_DIR "/tests/fixtures/creatures/spitters_grenadier_boss.json")) return;
    std::vector<RangeWeapon*> launchers;
    engine.FindObjectsOfType(launchers);
    if (launchers.size() != 12) {
        state.SkipWithError("expected 12 launchers (10 spitters, the grenadier, the boss)");
        return;
    }
    std::int64_t frames = 0;
    auto frame = [&] {
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    for (int i = 0; i < 3600; ++i) frame();
    const std::uint64_t before = bench::AllocationCount();
    const std::int64_t first = frames;
    double total = 0.0;
    int outSum = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        frame();
        total += Seconds(start, std::chrono::steady_clock::now());
        for (RangeWeapon* w : launchers)
            if (const ObjectPool* pool = w->projectilePool()) outSum += pool->size() - pool->freeCount();
    }
    const double measured = static_cast<double>(frames - first);
    state.counters["allocs_per_frame"] = static_cast<double>(bench::AllocationCount() - before) / measured;
    state.counters["frame_us"] = total / measured * 1e6;
    state.counters["projectiles_out"] = outSum / measured;
}
BENCHMARK(BM_SpittersGrenadierAndBoss)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
