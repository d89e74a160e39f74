// Costs of procedural sound: rendering effects, the biquad per sample, and writing WAV files
// (against libsndfile writing the same buffer as 16-bit PCM).
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "platform/engine/Log.h"
#include "sfx/AudioClipExporter.h"
#include "sfx/BQFilter.h"
#include "sfx/SimpleFXSynth.h"

namespace {

using namespace hw;

constexpr std::size_t kBlock = 4096;  // samples filtered per benchmark iteration

// Heap allocations per iteration since `before` (rendering allocates its buffer, filtering nothing).
void CountAllocations(benchmark::State& state, std::uint64_t before) {
    state.counters["allocs"] = benchmark::Counter(static_cast<double>(bench::AllocationCount() - before),
                                                  benchmark::Counter::kAvgIterations);
}

// The default 5-second effect with `count` saw layers, each low-passed under a falling cutoff, so
// every sample pays for a coefficient update.
void AddFilteredLayers(SimpleFXSynth& synth, int count) {
    for (int i = 0; i < count; ++i) {
        SynthLayer layer;
        layer.oscType = OscType::Saw;
        layer.oscillatorFrequency = Curve::Constant(110.0f * static_cast<float>(i + 1));
        layer.volumeEnvelope = Curve::Linear(0, 0.2f, 1, 0);
        layer.filterType = FilterType::Lowpass;
        layer.cutoffEnvelope = Curve::EaseInOut(0, 4000, 1, 200);
        layer.resonanceEnvelope = Curve::Constant(2.0f);
        synth.layers.push_back(layer);
    }
}

void BM_RenderDefaultEffect(benchmark::State& state) {
    SimpleFXSynth synth;
    AddFilteredLayers(synth, static_cast<int>(state.range(0)));
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        std::vector<float> buffer = synth.RenderAudio();
        benchmark::DoNotOptimize(buffer.data());
    }
    CountAllocations(state, before);
    // Seconds of sound made per second of work.
    state.counters["realtime_x"] =
        benchmark::Counter(synth.duration, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_RenderDefaultEffect)->ArgName("layers")->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

std::vector<float> Noise(std::size_t count) {
    std::vector<float> values(count);
    std::uint32_t x = 12345;
    for (float& v : values) {
        x = x * 1664525u + 1013904223u;
        v = static_cast<float>(x >> 8) / 8388608.0f - 1.0f;
    }
    return values;
}

void PerSample(benchmark::State& state) {
    state.counters["per_sample"] =
        benchmark::Counter(static_cast<double>(kBlock),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_FilterUpdate(benchmark::State& state) {
    const std::vector<float> input = Noise(kBlock);
    BQFilter filter;
    filter.SetLowPass(1000, 0.7071f);
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        float sum = 0;
        for (float v : input) sum += filter.Update(v);
        benchmark::DoNotOptimize(sum);
    }
    CountAllocations(state, before);
    PerSample(state);
}
BENCHMARK(BM_FilterUpdate);

void BM_FilterUpdateWithCoefficients(benchmark::State& state) {
    const std::vector<float> input = Noise(kBlock);
    BQFilter filter;
    const std::uint64_t before = bench::AllocationCount();
    for (auto _ : state) {
        float sum = 0;
        float cutoff = 4000;
        for (float v : input) {
            filter.SetLowPass(cutoff, 2.0f);
            sum += filter.Update(v);
            cutoff -= 0.5f;
        }
        benchmark::DoNotOptimize(sum);
    }
    CountAllocations(state, before);
    PerSample(state);
}
BENCHMARK(BM_FilterUpdateWithCoefficients);

// One minute of stereo, as the synthesiser renders it.
const std::vector<float>& MinuteOfStereo() {
    static const std::vector<float> buffer = Noise(60u * 44100u * 2u);
    return buffer;
}

std::string ScratchFile(const char* name) {
    return (std::filesystem::temp_directory_path() / ("hw-sfx-bench-" + std::to_string(::getpid()) + name))
        .string();
}

void BM_SaveMinuteOfStereo(benchmark::State& state) {
    const std::vector<float>& buffer = MinuteOfStereo();
    const std::string path = ScratchFile("-ours.wav");
    Log::SetStderrEnabled(false);  // Save logs every file name
    for (auto _ : state) AudioClipExporter::Save(path, buffer);
    Log::SetStderrEnabled(true);
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size() * 2));
}
BENCHMARK(BM_SaveMinuteOfStereo)->Unit(benchmark::kMillisecond);

void BM_SndfileMinuteOfStereo(benchmark::State& state) {
    const std::vector<float>& buffer = MinuteOfStereo();
    const std::string path = ScratchFile("-sndfile.wav");
    for (auto _ : state) {
        SF_INFO info{};
        info.samplerate = 44100;
        info.channels = 2;
        info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
        SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
        if (file == nullptr) {
            state.SkipWithError(sf_strerror(nullptr));
            break;
        }
        sf_write_float(file, buffer.data(), static_cast<sf_count_t>(buffer.size()));
        sf_close(file);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size() * 2));
}
BENCHMARK(BM_SndfileMinuteOfStereo)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
