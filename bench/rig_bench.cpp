// The camera rig and the audio service per frame: a brain over twenty virtual cameras (one of them
// a free-look with noise on every rig) blending back and forth, a free-look keeping out of a level of
// two hundred crates, and sixty-four looping sources on the null device; plus the mixing routine
// alone. Counts the heap allocations of steady-state frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "platform/audio/AudioRenderer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/CameraObstacleAvoider.h"
#include "platform/camerarig/FreeLookCamera.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"

namespace hw {
namespace {

std::shared_ptr<AudioClip> Tone(std::size_t frames, int channels) {
    auto clip = AudioClip::Create("tone", frames, channels, 44100);
    std::vector<float> values(frames * static_cast<std::size_t>(channels));
    for (std::size_t i = 0; i < values.size(); ++i) values[i] = static_cast<float>(i % 100) / 100.0f - 0.5f;
    clip->SetData(values, 0);
    return clip;
}

void BM_CameraRigFrame(benchmark::State& state) {
    RegisterAllTypes();
    Engine engine;
    SceneObject& hero = engine.CreateObject("Hero");
    engine.CreateObject("Main").AddComponent<CameraBrain>()->defaultBlend = {BlendStyle::EaseInOut, 0.5f, {}};
    auto* free = engine.CreateObject("Free").AddComponent<FreeLookCamera>();
    free->follow = &hero.transform();
    free->priority = 11;
    free->xAxis.inputAxisValue = 0.2f;
    for (int r = 0; r < 3; ++r) free->rig(r).noise.emplace();
    std::vector<VirtualCamera*> shots;
    for (int i = 0; i < 19; ++i) {
        auto* shot = engine.CreateObject("Shot" + std::to_string(i)).AddComponent<VirtualCamera>();
        shot->lookAt = &hero.transform();
        shot->noise.emplace();
        shot->priority = i;
        shots.push_back(shot);
    }
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        // A focus shot takes over and hands back every half second, so blends run all the time.
        if (frames % 30 == 0) shots[0]->priority = shots[0]->priority == 20 ? 0 : 20;
        hero.transform().Translate(Vec3(0.01f, 0.0f, 0.0f));
        engine.Frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_CameraRigFrame)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// A free-look orbiting a hero who walks through a field of 200 crates on a ground slab, with its
// obstacle avoider on (1) or off (0): the difference is the avoider's cost per frame.
void BM_ObstacleAvoidingFrame(benchmark::State& state) {
    RegisterAllTypes();
    Engine engine;
    SceneObject& ground = engine.CreateObject("Ground");
    ground.transform().SetPosition({0.0f, -0.5f, 0.0f});
    ground.transform().SetLocalScale({80.0f, 1.0f, 80.0f});
    ground.AddComponent<BoxCollider>();
    for (int i = 0; i < 200; ++i) {
        SceneObject& crate = engine.CreateObject("Crate" + std::to_string(i));
        crate.transform().SetPosition(
            {static_cast<float>(i % 20) * 3.0f - 30.0f, 0.7f, static_cast<float>(i / 20) * 3.0f - 15.0f});
        crate.transform().SetLocalScale({1.2f, 1.4f, 1.2f});
        crate.AddComponent<BoxCollider>();
    }
    SceneObject& hero = engine.CreateObject("Hero");
    hero.SetTag("Player");
    auto* body = hero.AddComponent<CapsuleCollider>();
    body->radius = 0.3f;
    body->height = 1.6f;
    body->center = {0.0f, 0.8f, 0.0f};
    SceneObject& target = engine.CreateObject("Target");
    target.transform().SetParent(&hero.transform());
    target.transform().SetLocalPosition({0.0f, 1.1f, 0.0f});
    engine.CreateObject("Main").AddComponent<CameraBrain>();
    SceneObject& rig = engine.CreateObject("Free");
    auto* free = rig.AddComponent<FreeLookCamera>();
    free->follow = &hero.transform();
    free->lookAt = &target.transform();
    free->xAxis.inputAxisName.clear();
    free->yAxis.inputAxisName.clear();
    free->xAxis.inputAxisValue = 0.3f;  // 90 degrees per second round the hero
    auto* avoider = rig.AddComponent<CameraObstacleAvoider>();
    avoider->ignoreTag = "Player";
    avoider->cameraRadius = 0.25f;
    avoider->SetEnabled(state.range(0) != 0);
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0, occluded = 0;
    for (auto _ : state) {
        // Back and forth along a row of crates, half a crate's width off it.
        const float x = static_cast<float>(frames % 1200) * 0.05f - 30.0f;
        hero.transform().SetPosition({x, 0.0f, 1.5f + 0.5f * static_cast<float>((frames / 1200) % 2)});
        engine.Frame(1.0f / 60.0f);
        occluded += avoider->occluded() ? 1 : 0;
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
    state.counters["occluded_share"] = static_cast<double>(occluded) / static_cast<double>(frames);
}
BENCHMARK(BM_ObstacleAvoidingFrame)->Arg(0)->Arg(1)->Iterations(4000)->Unit(benchmark::kMicrosecond);

void BM_AudioFrame(benchmark::State& state) {
    RegisterAllTypes();
    Engine engine;
    const auto sources = static_cast<int>(state.range(0));
    auto clip = Tone(44100, 2);
    for (int i = 0; i < sources; ++i) {
        auto* source = engine.CreateObject("Speaker" + std::to_string(i)).AddComponent<AudioSource>();
        source->clip = clip;
        source->loop = true;
        source->Play();
    }
    for (int i = 0; i < 120; ++i) engine.Frame(1.0f / 60.0f);
    const std::uint64_t before = bench::AllocationCount();
    std::int64_t frames = 0;
    for (auto _ : state) {
        engine.Frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(bench::AllocationCount() - before) / static_cast<double>(frames);
}
BENCHMARK(BM_AudioFrame)->Arg(64)->Iterations(2000)->Unit(benchmark::kMicrosecond);

// One SDL-sized buffer (512 stereo frames) of `voices` playing voices, resampled from 22050 Hz.
void BM_RenderBuffer(benchmark::State& state) {
    AudioRenderer renderer(44100);
    auto clip = Tone(22050, 1);
    renderer.WithVoices([&](AudioRenderer& r) {
        for (int i = 0; i < state.range(0); ++i) {
            AudioRenderer::Voice& v = r.voice(r.AcquireVoice());
            v.clip = clip;
            v.loop = true;
            v.playing = true;
            v.gain = 0.1f;
        }
    });
    std::vector<float> buffer(1024);
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        renderer.Render(buffer);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.counters["allocs"] = static_cast<double>(bench::AllocationCount() - before);
    state.counters["voice_frames_per_s"] = benchmark::Counter(static_cast<double>(state.range(0)) * 512.0,
                                                              benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderBuffer)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hw

BENCHMARK_MAIN();
