#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/engine/FieldTraits.h"
#include "platform/math/Curve.h"
#include "sfx/BQFilter.h"

namespace hw {

enum class OscType : std::int32_t {
    Sin = 0,
    Tan = 1,
    Square = 2,
    Saw = 3,
    Triangle = 4,
    PWM = 5,
    Random = 6
};

HW_ENUM_NAMES(OscType, {"Sin", OscType::Sin}, {"Tan", OscType::Tan}, {"Square", OscType::Square},
              {"Saw", OscType::Saw}, {"Triangle", OscType::Triangle}, {"PWM", OscType::PWM},
              {"Random", OscType::Random});
HW_ENUM_NAMES(FilterType, {"PassThru", FilterType::PassThru}, {"Highpass", FilterType::Highpass},
              {"Lowpass", FilterType::Lowpass}, {"Bandpass", FilterType::Bandpass},
              {"Bandstop", FilterType::Bandstop}, {"Allpass", FilterType::Allpass});

/// One voice of a synthesised effect: an oscillator with a pitch curve and a volume envelope,
/// optionally run through a biquad whose cutoff and resonance follow envelopes. The envelopes are
/// read over normalised time 0..1; the pitch curve is read at the oscillator's phase in radians.
/// The two filter histories live as long as the layer and carry over from one render to the next.
class SynthLayer {
public:
    /// The default envelope: constant 1, as two keys at time 0.
    static Curve ConstantOne() {
        return Curve{{Keyframe{0.0f, 1.0f, 0.0f, 0.0f}, Keyframe{0.0f, 1.0f, 0.0f, 0.0f}}};
    }

    static constexpr float TWOPI = 6.2831855f;
    static constexpr int SAMPLERATE = 44100;

    OscType oscType = OscType::Sin;
    Curve oscillatorFrequency = Curve::Linear(0.0f, 440.0f, 1.0f, 440.0f);
    Curve volumeEnvelope = ConstantOne();
    FilterType filterType = FilterType::PassThru;
    Curve cutoffEnvelope = ConstantOne();
    Curve resonanceEnvelope = ConstantOne();
    float phase = 0.0f;  // radians, 0 to 2π; not saved
    float time = 0.0f;   // seconds rendered so far; not saved

    void Reset();
    /// Adds this layer's next `frames` output frames to `mix` (mix[i] += sample), as that many
    /// `Sample(duration)` calls would, but in blocks: the clock, the envelopes and the filter
    /// coefficients of a block are worked out together and the biquad runs inline (docs/sfx.md:
    /// the coefficients may differ from Sample's in the last bit). A `Random` layer takes its values
    /// from `noise` (one per frame, 2u − 1 as Sample would draw them) when given, else it draws
    /// them from the shared source in frame order.
    void RenderAdd(float duration, float* mix, std::size_t frames, const float* noise = nullptr);
    /// The next output frame of an effect `duration` seconds long. `Random` layers draw from the
    /// engine's shared random source, so seed it for a reproducible render.
    float Sample(float duration);
    /// The oscillator at the current phase, band-limited for every waveform but `Random`.
    float SampleOsc();
    float BandLimit(float smp);

    const BQFilter& filter() const { return bqFilter; }

    /// The saved fields, for scenes and dumps; phase, time and the filters are run-time state.
    static void Describe(RecordBuilder<SynthLayer>& record);

private:
    static constexpr std::size_t kBlock = 256;  // frames worked out together by RenderAdd
    template <OscType kType>
    void Oscillate(float* osc, float* clock, std::size_t frames, const float* noise);
    /// Whether the waveform is band-limited.
    bool OscillateAny(float* osc, float* clock, std::size_t frames, const float* noise);

    BQFilter bqFilter;
    std::array<float, 2> xv{};
    std::array<float, 2> yv{};
};

}  // namespace hw
