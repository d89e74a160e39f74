/*
 * Checks a synthesiser layer from single oscillator values up to whole buffers. The oscillator
 * tests set a phase by hand and read the waveform there; the sampling tests step frame by frame at
 * 44100 frames a second and watch phase, clock and envelopes; the last test runs that path beside
 * the block renderer and compares output and end state. A layer carries phase, time and filter
 * history between calls, so compared layers must start alike, and noise also needs the shared
 * random source seeded before each run.
 */
#include "sfx/SynthLayer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "platform/engine/Random.h"

namespace hw {
namespace {

constexpr float kHalfPi = 1.5707964f;

// What a fresh band-limiter makes of its first sample: its history is still zero.
float FirstBandLimited(float raw) {
    return raw / 1.0000713f;
}

TEST(SynthLayerOscillator, WaveformsAtKnownPhases) {
    struct Case {
        const char* name;
        OscType type;
        float phase;
        float raw;
    };
    // The comparison is exact, so raw values are written as float arithmetic instead of a rounded
    // ideal: the saw at pi expects whatever remainder 1 + pi * -0.31830987 leaves. The tangent
    // takes half the phase, so 3.0 gives tan(1.5), about 14.1, cut to 1, and 3.3 gives about
    // -12.6, cut to -1. The pulse edge is at pi / 4, an eighth of 2 pi.
    const Case cases[] = {
        {"sine at a quarter cycle", OscType::Sin, kHalfPi, 1.0f},
        {"tangent of half the phase", OscType::Tan, kHalfPi, std::tan(0.5f * kHalfPi)},
        {"tangent clamped to 1", OscType::Tan, 3.0f, 1.0f},
        {"tangent clamped to -1", OscType::Tan, 3.3f, -1.0f},
        {"square high in the first half", OscType::Square, 3.14f, 1.0f},
        {"square low from pi", OscType::Square, 3.1415927f, -1.0f},
        {"saw starts at 1", OscType::Saw, 0.0f, 1.0f},
        {"saw is 0 at pi", OscType::Saw, 3.1415927f, 1.0f + 3.1415927f * -0.31830987f},
        {"triangle rises from -1", OscType::Triangle, 0.0f, -1.0f},
        {"triangle peaks at pi", OscType::Triangle, 3.1415927f, 3.0f - 3.1415927f * 0.63661975f},
        {"triangle falls to 0 at 3 pi / 2", OscType::Triangle, 4.712389f, 3.0f - 4.712389f * 0.63661975f},
        {"pulse high for an eighth of the cycle", OscType::PWM, 0.78f, 1.0f},
        {"pulse low after it", OscType::PWM, 0.7853982f, -1.0f},
    };
    for (const Case& c : cases) {
        // A new layer for each case keeps the history at zero, which FirstBandLimited relies on.
        SynthLayer layer;
        layer.oscType = c.type;
        layer.phase = c.phase;
        EXPECT_EQ(layer.SampleOsc(), FirstBandLimited(c.raw)) << c.name;
    }
}

TEST(SynthLayerOscillator, RandomIsTheSharedSourceUnfiltered) {
    Random::Shared().Seed(99);
    const float u1 = Random::Shared().Value();
    const float u2 = Random::Shared().Value();
    // Seeding again rewinds the source, so the layer draws the same u1 and u2. Each sample must
    // use exactly one draw, or the second comparison would be out of step. A draw of 0.25 comes
    // out as 2 * 0.25 - 1 = -0.5.
    Random::Shared().Seed(99);
    SynthLayer layer;
    layer.oscType = OscType::Random;
    EXPECT_EQ(layer.SampleOsc(), 2.0f * u1 - 1.0f);
    EXPECT_EQ(layer.SampleOsc(), 2.0f * u2 - 1.0f);
}

TEST(SynthLayerOscillator, UnknownWaveformIsSilent) {
    SynthLayer layer;
    layer.oscType = static_cast<OscType>(42);
    // The phase is off zero so that falling back to a sine would show, as about 0.84.
    layer.phase = 1.0f;
    EXPECT_EQ(layer.SampleOsc(), 0.0f);
}

TEST(SynthLayerSample, SquareAt11025HzStepsAQuarterCycle) {
    SynthLayer layer;
    layer.oscType = OscType::Square;
    layer.oscillatorFrequency = Curve::Linear(0, 11025, 1, 11025);
    // 11025 / 44100 is a quarter, so each frame adds pi / 2. The phase may rest at 2 pi; the wrap
    // shows on the fifth step, which lands on pi / 2 again.
    const float expectedPhase[] = {kHalfPi, 2 * kHalfPi, 3 * kHalfPi, 4 * kHalfPi, kHalfPi, 2 * kHalfPi};
    for (float expected : expectedPhase) {
        layer.Sample(1.0f);
        EXPECT_NEAR(layer.phase, expected, 2e-6f);
    }
    // In single precision a quarter step is a hair under π/2, so the third frame still reads the
    // square's upper half and the fourth step stops just short of 2π without wrapping.
    SynthLayer fresh;
    fresh.oscType = OscType::Square;
    fresh.oscillatorFrequency = layer.oscillatorFrequency;
    const float signs[] = {1, 1, 1, -1, -1, 1, 1, -1};
    // A frame outputs first and steps afterwards, so the phases read are 0, pi / 2, pi, 3 pi / 2
    // and 2 pi, then pi / 2 onwards again. Multiplying by the sign lets one limit check both
    // halves of the wave.
    for (float sign : signs) EXPECT_GT(fresh.Sample(1.0f) * sign, 0.9f);
}

TEST(SynthLayerSample, PitchCurveIsReadAtThePhase) {
    SynthLayer layer;
    layer.oscillatorFrequency = Curve::Linear(0, 441, 0.5f, 4410);  // keyed over radians
    layer.Sample(1.0f);
    const float firstStep = 441 * SynthLayer::TWOPI / 44100;
    EXPECT_FLOAT_EQ(layer.phase, firstStep);
    layer.Sample(1.0f);
    const float secondStep = layer.oscillatorFrequency.Evaluate(firstStep) * SynthLayer::TWOPI / 44100;
    EXPECT_FLOAT_EQ(layer.phase, firstStep + secondStep) << "read at the phase, not at the normalised time";
    // The first step is about 0.063 radians, where the curve gives 441 + 3969 * 0.063 / 0.5, about
    // 940 Hz, so the second step is about 2.13 times the first. Read at the time instead, the
    // pitch would still be close to 441.
    EXPECT_GT(secondStep, 2 * firstStep);
}

TEST(SynthLayerSample, EnvelopesAreReadAfterTheClockAdvances) {
    SynthLayer layer;
    layer.oscType = OscType::Saw;  // 1 at phase 0
    layer.volumeEnvelope = Curve::Linear(0, 0, 1, 1);
    const float duration = 4 * 2.2675737e-5f;  // four frames
    // One frame is a quarter of this duration, so the volume is already 0.25 on the first frame.
    // Reading the envelope before the clock moved would give 0.
    EXPECT_NEAR(layer.Sample(duration), FirstBandLimited(1.0f) * 0.25f, 1e-6f);
    EXPECT_FLOAT_EQ(layer.time, 2.2675737e-5f);
    layer.Reset();
    EXPECT_EQ(layer.phase, 0.0f);
    EXPECT_EQ(layer.time, 0.0f);
}

TEST(SynthLayerSample, FilterFollowsTheEnvelopes) {
    // A low pass whose cutoff envelope is near zero silences the layer; pass-through keeps it.
    SynthLayer open, shut;
    shut.filterType = FilterType::Lowpass;
    shut.cutoffEnvelope = Curve::Linear(0, 1, 1, 1);
    shut.resonanceEnvelope = Curve::Linear(0, 0.7071f, 1, 0.7071f);
    float openPeak = 0, shutPeak = 0;
    for (int i = 0; i < 4410; ++i) {
        openPeak = std::max(openPeak, std::fabs(open.Sample(0.1f)));
        shutPeak = std::max(shutPeak, std::fabs(shut.Sample(0.1f)));
    }
    EXPECT_GT(openPeak, 0.99f);
    EXPECT_LT(shutPeak, 1e-3f);
}

// RenderAdd is the block form of Sample: the same clock, phase, envelopes and filters, frame by
// frame, over block boundaries (700 frames is not a multiple of the block) and into the next call.
TEST(SynthLayerBlocks, RenderAddFollowsSampleFrameByFrame) {
    struct Case {
        const char* name;
        OscType osc;
        FilterType filter;
        Curve cutoff;
        Curve resonance;
        Curve pitch;
        bool exact;  // only clamped filters may take a fast sine and cosine (within 1e-6 here)
    };
    const Curve sweep = Curve::EaseInOut(0, 9000, 1, 150);
    const Case cases[] = {
        {"sine, unfiltered", OscType::Sin, FilterType::PassThru, SynthLayer::ConstantOne(),
         SynthLayer::ConstantOne(), Curve::Constant(523), true},
        {"tangent under a default pitch curve", OscType::Tan, FilterType::PassThru, SynthLayer::ConstantOne(),
         SynthLayer::ConstantOne(), Curve::Linear(0, 440, 1, 440), true},
        {"saw, low-passed on a falling cutoff", OscType::Saw, FilterType::Lowpass, sweep, Curve::Constant(2), Curve::Constant(110),
         false},
        {"square, high-passed", OscType::Square, FilterType::Highpass, sweep, Curve::Linear(0, 0, 1, 4),
         Curve::Constant(220), false},
        {"triangle, band-passed with a keyed pitch", OscType::Triangle, FilterType::Bandpass, sweep,
         Curve::Constant(5), Curve::Linear(0, 100, 6, 900), false},
        {"pulse, band-stopped at a fixed cutoff", OscType::PWM, FilterType::Bandstop, Curve::Constant(1200),
         Curve::Constant(0.7f), Curve::Constant(300), false},
        {"saw, all-passed from a q near 0", OscType::Saw, FilterType::Allpass, Curve::Linear(0, 300, 1, 20000),
         Curve::Linear(0, 0, 0.02f, 1.5f), Curve::Constant(90), true},
        {"noise, low-passed", OscType::Random, FilterType::Lowpass, sweep, Curve::Constant(1), Curve::Constant(440),
         false},
        {"an unknown waveform", static_cast<OscType>(42), FilterType::Lowpass, sweep, Curve::Constant(1),
         Curve::Constant(440), false},
    };
    // 0.05 s is 2205 frames and the two calls cover 1400 of them, so the envelopes are still
    // moving when the comparison ends.
    constexpr float kDuration = 0.05f;
    constexpr std::size_t kFrames = 700;
    for (const Case& k : cases) {
        SynthLayer layer;
        layer.oscType = k.osc;
        layer.oscillatorFrequency = k.pitch;
        layer.volumeEnvelope = Curve::Linear(0, 0.8f, 1, 0.1f);
        layer.filterType = k.filter;
        layer.cutoffEnvelope = k.cutoff;
        layer.resonanceEnvelope = k.resonance;
        // Copied before the first frame, so both layers start with the same settings and state.
        SynthLayer blocks = layer;
        Random::Shared().Seed(7);
        std::vector<float> expected(2 * kFrames);
        for (float& v : expected) v = 0.25f + layer.Sample(kDuration);
        // The per-frame run is complete before the source is rewound, so the noise case gets the
        // same draws in both runs; interleaving them would split one sequence between the layers.
        Random::Shared().Seed(7);
        // Starting from 0.25 tells adding from overwriting. The expected values add the same 0.25,
        // so rounding agrees in the exact cases.
        std::vector<float> got(2 * kFrames, 0.25f);
        blocks.RenderAdd(kDuration, got.data(), kFrames);
        blocks.RenderAdd(kDuration, got.data() + kFrames, kFrames);
        for (std::size_t i = 0; i < got.size(); ++i) {
            if (k.exact)
                ASSERT_EQ(got[i], expected[i]) << k.name << ", frame " << i;
            else
                ASSERT_NEAR(got[i], expected[i], 1e-6f) << k.name << ", frame " << i;
        }
        // Phase and clock do not depend on the filter, so they must match exactly even where
        // samples have a tolerance.
        EXPECT_EQ(blocks.phase, layer.phase) << k.name;
        EXPECT_EQ(blocks.time, layer.time) << k.name;
        EXPECT_NEAR(blocks.filter().a3, layer.filter().a3, 1e-6f) << k.name;
        EXPECT_NEAR(blocks.filter().y1, layer.filter().y1, 1e-6f) << k.name;
    }
}

}  // namespace
}  // namespace hw
