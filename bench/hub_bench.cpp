// The hub's fan-out: one frame hook of GameManager calling N registered ticks, against the same work
// done from N frame hooks of the engine; and the hero's input sampled every frame with attack taps
// restarting the hold routine. Both report the heap allocations of a steady-state frame.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "core/GameManager.h"
#include "core/IUpdateOptimizer.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/prefs/PreferenceStore.h"
#include "player/PlayerInput.h"

namespace hw {
namespace {

// Compares two ways of delivering the same per-frame addition, then measures input handling in a
// scene of its own. HubTicker puts its TickUpdate on the GameManager's m_TickUpdate when activated
// and takes it off when deactivated, while FrameHookTicker does the addition in its own OnFrame.
// Run is a template over the two, so the rest of the scene is the same for both. Each benchmark
// steps 60 frames before it reads the allocation counter.
class HubTicker final : public Component, public IUpdateOptimizer {
public:
    float value = 0.0f;
    void OnActivate() override { AddUpdate(); }
    void OnDeactivate() override { RemoveUpdate(); }
    void AddUpdate() override {
        // Without a hub the registration is skipped and not retried here, so value would stay at
        // 0.
        if (Ref<GameManager> hub = GameManager::Instance())
            hub->m_TickUpdate.Add<&HubTicker::TickUpdate>(*this);
    }
    void RemoveUpdate() override {
        if (Ref<GameManager> hub = GameManager::Instance())
            hub->m_TickUpdate.Remove<&HubTicker::TickUpdate>(*this);
    }
    void TickUpdate() override { value += Time::deltaTime(); }
};

class FrameHookTicker final : public Component {
public:
    float value = 0.0f;
    void OnFrame() override { value += Time::deltaTime(); }
};

template <class T>
void Run(benchmark::State& state) {
    RegisterAllTypes();
    TypeRegistry::Global().Register<HubTicker, Component>("BenchHubTicker");
    TypeRegistry::Global().Register<FrameHookTicker, Component>("BenchFrameHookTicker");
    Engine engine;
    // Created before the tickers, since AddUpdate looks the hub up as a ticker activates. The
    // FrameHookTicker run has it too, so the manager's own cost is in both results.
    engine.CreateObject("GameManager").AddComponent<GameManager>();
    for (int i = 0; i < state.range(0); ++i)
        engine.CreateObject("Ticker" + std::to_string(i)).AddComponent<T>();
    for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["registrants"] = static_cast<double>(state.range(0));
}

void BM_FrameWithHubTicks(benchmark::State& state) {
    Run<HubTicker>(state);
}
void BM_FrameWithFrameHooks(benchmark::State& state) {
    Run<FrameHookTicker>(state);
}
// Both variants take 1000 tickers, so the gap between their frame times divided by 1000 is the
// difference per ticker.
BENCHMARK(BM_FrameWithHubTicks)->Arg(1000)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FrameWithFrameHooks)->Arg(1000)->Iterations(2000)->Unit(benchmark::kMicrosecond);

void BM_HeroInputFrame(benchmark::State& state) {
    RegisterAllTypes();
    Engine engine;
    engine.GetSystem<PreferenceStore>().SetInt("Jump_Tutorial", 1);
    engine.CreateObject("Main_Player").AddComponent<PlayerInput>();
    VirtualControls& controls = engine.GetSystem<InputSystem>().virtualControls();
    controls.SetAxis("Horizontal", 0.7f);
    std::int64_t frames = 0;
    // Captures frames by reference, so the press and release pattern runs on from the warm-up into
    // the measured loop: frames 0 to 59 warm up, and measuring begins at frame 60, an even one,
    // with a press.
    auto frame = [&] {
        // Attack taps every other frame restart the hold routine; jumps come and go with them.
        if (frames % 2 == 0) {
            controls.Press("Fire1");
            controls.Press("Jump");
        } else {
            controls.Release("Fire1");
            controls.Release("Jump");
        }
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    for (int i = 0; i < 60; ++i) frame();
    const std::uint64_t before = bench::AllocationCount();
    // The count already includes the warm-up, so it is subtracted below: 5060 - 60 leaves the 5000
    // measured frames.
    const std::int64_t start = frames;
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames - start);
}
BENCHMARK(BM_HeroInputFrame)->Iterations(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
