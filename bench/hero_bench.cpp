// The hero running, turning and jumping over the test playground: a frame with its one physics step
// (controller, root motion through the capsule, ground ray, footsteps) and the input sampling, with
// the heap allocations of a steady-state frame.
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "platform/audio/AudioClip.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/RandomAudioPlayer.h"
#include "platform/prefs/PreferenceStore.h"
#include "platform/scene/SceneLoader.h"
#include "player/PlayerController.h"

namespace hw {
namespace {

void BM_HeroFrame(benchmark::State& state) {
    RegisterAllTypes();
    EngineOptions options;
    options.contentRoot = HW_SOURCE_DIR "/content";
    Engine engine(options);
    engine.GetSystem<PreferenceStore>().SetInt("Jump_Tutorial", 1);
    if (!engine.GetSystem<SceneLoader>().LoadFileNow(HW_SOURCE_DIR "/tests/fixtures/hero/playground.json")) {
        state.SkipWithError("the playground does not load");
        return;
    }
    SceneObject* hero = engine.FindObjectByName("Main_Player");
    SceneObject* footsteps = engine.FindObjectByName("Footsteps");
    if (!hero || !footsteps) {
        state.SkipWithError("the playground has no hero");
        return;
    }
    footsteps->GetComponent<RandomAudioPlayer>()->defaultBank.clips = {
        AudioClip::Create("step", 441, 1, 44100)};
    VirtualControls& controls = engine.GetSystem<InputSystem>().virtualControls();
    std::int64_t frames = 0;
    // Circles near the spawn: the stick turns a full circle every two seconds, with a jump each second.
    auto frame = [&] {
        const float angle = static_cast<float>(frames % 120) / 120.0f * 2.0f * kPi;
        controls.SetAxis("Horizontal", std::sin(angle));
        controls.SetAxis("Vertical", std::cos(angle));
        if (frames % 60 == 0) controls.Press("Jump");
        if (frames % 60 == 30) controls.Release("Jump");
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    for (int i = 0; i < 240; ++i) frame();
    const std::uint64_t before = bench::AllocationCount();
    const std::int64_t first = frames;
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames - first);
    state.counters["respawning"] = hero->GetComponent<PlayerController>()->respawning() ? 1 : 0;
}
BENCHMARK(BM_HeroFrame)->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
