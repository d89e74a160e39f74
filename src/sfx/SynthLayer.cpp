#include "sfx/SynthLayer.h"

#include <cmath>

#include "platform/engine/Random.h"

namespace hw {
namespace {

constexpr float kHalfCycle = 3.1415927f;  // π as the waveforms compare it
constexpr float kQuarterPi = 0.7853982f;
constexpr float kSampleSeconds = 2.2675737e-5f;  // 1 / 44100

}  // namespace

void SynthLayer::Reset() {
    phase = 0.0f;
    time = 0.0f;
}

float SynthLayer::Sample(float duration) {
    const float o = SampleOsc();
    time += kSampleSeconds;
    const float normalised = time / duration;
    const float v = volumeEnvelope.Evaluate(normalised);
    const float f = cutoffEnvelope.Evaluate(normalised);
    const float r = resonanceEnvelope.Evaluate(normalised);
    phase += oscillatorFrequency.Evaluate(phase) * TWOPI / static_cast<float>(SAMPLERATE);
    if (phase > TWOPI) phase -= TWOPI;
    const float x = o * v;
    switch (filterType) {
        case FilterType::Highpass:
            bqFilter.SetHighPass(f, r);
            break;
        case FilterType::Lowpass:
            bqFilter.SetLowPass(f, r);
            break;
        case FilterType::Bandpass:
            bqFilter.SetBandPass(f, r);
            break;
        case FilterType::Bandstop:
            bqFilter.SetBandStop(f, r);
            break;
        case FilterType::Allpass:
            bqFilter.SetAllPass(f, r);
            break;
        default:
            return x;
    }
    return bqFilter.Update(x);
}

float SynthLayer::SampleOsc() {
    const float p = phase;
    switch (oscType) {
        case OscType::Sin:
            return BandLimit(std::sin(p));
        case OscType::Tan: {
            float t = std::tan(0.5f * p);
            if (t < -1.0f) t = -1.0f;
            if (t > 1.0f) t = 1.0f;
            return BandLimit(t);
        }
        case OscType::Square:
            return BandLimit(p < kHalfCycle ? 1.0f : -1.0f);
        case OscType::Saw:
            return BandLimit(1.0f + p * -0.31830987f);
        case OscType::Triangle: {
            const float t = p * 0.63661975f;
            return BandLimit(p < kHalfCycle ? t - 1.0f : 3.0f - t);
        }
        case OscType::PWM:
            return BandLimit(p < kQuarterPi ? 1.0f : -1.0f);
        case OscType::Random:
            return 2.0f * Random::Shared().Value() - 1.0f;
    }
    return 0.0f;
}

void SynthLayer::Describe(RecordBuilder<SynthLayer>& record) {
    record.Field("oscType", &SynthLayer::oscType)
        .Field("oscillatorFrequency", &SynthLayer::oscillatorFrequency)
        .Field("volumeEnvelope", &SynthLayer::volumeEnvelope)
        .Field("filterType", &SynthLayer::filterType)
        .Field("cutoffEnvelope", &SynthLayer::cutoffEnvelope)
        .Field("resonanceEnvelope", &SynthLayer::resonanceEnvelope);
}

float SynthLayer::BandLimit(float smp) {
    xv[0] = xv[1];
    xv[1] = smp / 1.0000713f;
    yv[0] = yv[1];
    yv[1] = xv[0] + xv[1] + yv[0] * -0.99985754f;
    return yv[1];
}

}  // namespace hw
