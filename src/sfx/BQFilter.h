#pragma once
#include <cstdint>

namespace hw {

/// The filter shape a synth layer runs its oscillator through; the filter itself never reads it.
enum class FilterType : std::int32_t {
    PassThru = 0,
    Highpass = 1,
    Lowpass = 2,
    Bandpass = 3,
    Bandstop = 4,
    Allpass = 5
};

/// A second-order filter in direct form I at a fixed 44100 Hz, with the RBJ cookbook shapes.
/// Cheap to re-tune: a synth layer calls a setter before every sample, because its cutoff and
/// resonance follow envelopes. Setters never touch the history; nothing but the owner's lifetime
/// clears it. All arithmetic is single precision, in the order written, so renders are bit-exact.
class BQFilter {
public:
    static constexpr int sampleRate = 44100;

    /// Filters one sample. A not-a-number input or result becomes 0 and never enters the history.
    float Update(float v);

    /// Stores the raw cookbook coefficients normalised by `aa0` (feedback a0).
    void SetCoeff(float aa0, float aa1, float aa2, float b0, float b1, float b2);
    /// `freq` is clamped to (0, 11025] Hz and `q` raised to at least 0.01.
    void SetLowPass(float freq, float q);
    void SetHighPass(float freq, float q);
    /// The constant 0 dB peak gain band-pass.
    void SetBandPass(float freq, float q);
    void SetBandStop(float freq, float q);
    /// Unclamped: `q` = 0 divides by zero, which the not-a-number guard of `Update` absorbs.
    void SetAllPass(float freq, float q);

    // Normalised coefficients: a0..a2 feed forward (cookbook b0..b2), a3 and a4 feed back
    // (cookbook a1 and a2), all divided by the cookbook a0.
    float a0 = 0.0f;
    float a1 = 0.0f;
    float a2 = 0.0f;
    float a3 = 0.0f;
    float a4 = 0.0f;
    float x1 = 0.0f;
    float x2 = 0.0f;
    float y1 = 0.0f;
    float y2 = 0.0f;
};

}  // namespace hw
