// The camera rig and the audio service per frame: a brain over twenty virtual cameras (one of them
// a free-look with noise on every rig) blending back and forth, and sixty-four looping sources on the
// null device; plus the mixing routine alone. Counts the heap allocations of steady-state frames.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "GameRegistration.h"
#include "platform/audio/AudioRenderer.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/camerarig/CameraBrain.h"
#include "platform/camerarig/FreeLookCamera.h"
#include "platform/engine/Engine.h"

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
