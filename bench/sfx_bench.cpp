// Costs of procedural sound: rendering effects (against jsfxr, the JavaScript sfxr, rendering the same
// kind of sound in node), the biquad per sample (against a plain direct form I in C), and writing WAV
// files (against libsndfile writing the same buffer as 16-bit PCM). After the benchmarks it prints
// the two ratios on lines of their own: "synthesis vs jsfxr: N.Nx" and "biquad vs scalar: N.Nx".
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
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

// The comparison with jsfxr: 200 one-second sounds of one saw layer under a falling low-pass, each
// rendered by a synthesiser of its own (so every render starts from fresh filters).
constexpr int kSawSounds = 200;

void BM_SawSounds(benchmark::State& state) {
    std::vector<SimpleFXSynth> synths(kSawSounds);
    for (int i = 0; i < kSawSounds; ++i) {
        SimpleFXSynth& synth = synths[static_cast<std::size_t>(i)];
        synth.duration = 1.0f;
        AddFilteredLayers(synth, 1);
        synth.layers[0].oscillatorFrequency = Curve::Constant(110.0f + static_cast<float>(i % 50));
    }
    std::size_t frames = 0;
    for (auto _ : state) {
        frames = 0;
        for (SimpleFXSynth& synth : synths) {
            std::vector<float> buffer = synth.RenderAudio();
            benchmark::DoNotOptimize(buffer.data());
            frames += buffer.size() / 2;
        }
    }
    state.counters["samples_per_second"] =
        benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_SawSounds)->Unit(benchmark::kMillisecond)->MinTime(1.0);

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

// The plain direct form I of the same filter in C: no not-a-number guards, nothing else.
struct PlainBiquad {
    float b0, b1, b2, a1, a2;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    float Process(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

void BM_PlainBiquad(benchmark::State& state) {
    const std::vector<float> input = Noise(kBlock);
    BQFilter tuned;
    tuned.SetLowPass(1000, 0.7071f);
    PlainBiquad filter{tuned.a0, tuned.a1, tuned.a2, tuned.a3, tuned.a4};
    for (auto _ : state) {
        float sum = 0;
        for (float v : input) sum += filter.Process(v);
        benchmark::DoNotOptimize(sum);
    }
    PerSample(state);
}
BENCHMARK(BM_PlainBiquad);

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

namespace {

// Keeps each benchmark's counters for the ratios printed after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            for (const auto& [name, counter] : run.counters)
                values[run.run_name.function_name + "/" + name] = counter.value;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> values;
};

// jsfxr's samples per second from bench/jsfxr_rate.sh, or 0 with the reason in `why`.
double JsfxrRate(std::string& why) {
    const std::string command = std::string("'") + HW_SOURCE_DIR + "/bench/jsfxr_rate.sh' '" + HW_BINARY_DIR + "' 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) {
        why = "cannot run bench/jsfxr_rate.sh";
        return 0;
    }
    std::string output;
    char chunk[256];
    while (std::fgets(chunk, sizeof chunk, pipe)) output += chunk;
    const int status = ::pclose(pipe);
    const std::string key = "jsfxr_samples_per_second ";
    const std::size_t at = output.find(key);
    if (status != 0 || at == std::string::npos) {
        while (!output.empty() && output.back() == '\n') output.pop_back();
        why = output.empty() ? "bench/jsfxr_rate.sh failed" : output;
        return 0;
    }
    return std::atof(output.c_str() + at + key.size());
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    const auto value = [&](const std::string& key) {
        const auto found = reporter.values.find(key);
        return found == reporter.values.end() ? 0.0 : found->second;
    };
    if (const double ours = value("BM_SawSounds/samples_per_second"); ours > 0) {
        std::string why;
        const double theirs = JsfxrRate(why);
        std::printf("synthesis: %.1f M samples/s\n", ours / 1e6);
        if (theirs > 0)
            std::printf("jsfxr (node): %.1f M samples/s\nsynthesis vs jsfxr: %.1fx\n", theirs / 1e6, ours / theirs);
        else
            std::printf("synthesis vs jsfxr: skipped (%s)\n", why.c_str());
    }
    const double update = value("BM_FilterUpdate/per_sample");
    const double plain = value("BM_PlainBiquad/per_sample");
    if (update > 0 && plain > 0) std::printf("biquad vs scalar: %.2fx\n", update / plain);
    return 0;
}
