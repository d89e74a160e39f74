// The Sandbox scene's steady-state frame with the hero swinging its staff at the training target
// (attack taps chaining combos, so the damage window opens and closes and two attack points sweep in
// its physics steps) while a finger swipes the camera and every shaker jitters. Reports the heap
// allocations per frame, which must be zero, and how many hits the target took.
#include <benchmark/benchmark.h>

#include <cmath>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "camera/CameraShake.h"
#include "core/GameManager.h"
#include "platform/engine/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/kit/DamageReceiver.h"
#include "platform/scene/SceneLoader.h"

namespace hw {
namespace {

void BM_SandboxFrameSwingingAndSwiping(benchmark::State& state) {
    RegisterAllTypes();
    EngineOptions options;
    options.contentRoot = HW_SOURCE_DIR "/content";
    Engine engine(options);
    if (!engine.GetSystem<SceneLoader>().LoadFileNow(HW_SOURCE_DIR "/content/scenes/Sandbox.json")) {
        state.SkipWithError("the Sandbox does not load");
        return;
    }
    engine.Frame(1.0f / 60.0f);
    GameManager::Instance()->Mobile = true;
    // Face the training target at (4, 0, 0) from arm's length; attack taps keep the combo going.
    SceneObject* hero = engine.FindObjectByName("Main_Player");
    hero->transform().SetPositionAndRotation({3.25f, 0.0f, 0.0f}, Euler({0.0f, 90.0f, 0.0f}));
    VirtualControls& controls = engine.GetSystem<InputSystem>().virtualControls();
    engine.GetSystem<InputSystem>().TouchEvent(0, TouchPhase::Began, {900.0f, 300.0f});
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);

    std::int64_t frames = 0;
    auto frame = [&] {
        const float swing = std::sin(static_cast<float>(frames) * 0.3f);
        if (frames % 15 == 0) controls.Press("Fire1");
        if (frames % 15 == 1) controls.Release("Fire1");
        engine.GetSystem<InputSystem>().TouchEvent(0, TouchPhase::Moved, {900.0f + 40.0f * swing, 300.0f});
        if (frames % 30 == 0)
            CameraShake::Shake(CameraShake::k_PlayerHitShakeAmount, CameraShake::k_PlayerHitShakeTime);
        engine.Frame(1.0f / 60.0f);
        ++frames;
    };
    for (int i = 0; i < 60; ++i) frame();  // buffers reach their steady size
    const std::uint64_t before = bench::AllocationCount();
    const std::int64_t first = frames;
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames - first);
    const auto* target = engine.FindObjectByName("TrainingTarget")->GetComponent<DamageReceiver>();
    state.counters["target_hits"] = static_cast<double>(target->maxHitPoints - target->currentHitPoints);
}
BENCHMARK(BM_SandboxFrameSwingingAndSwiping)->Iterations(20000)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw
BENCHMARK_MAIN();
