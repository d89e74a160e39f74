#pragma once
#include <cmath>
#include <cstdint>

#include "platform/math/Math.h"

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
/// Cheap to re-tune: a synth layer sets new coefficients for every sample, because its cutoff and
/// resonance follow envelopes. Setters never touch the history; nothing but the owner's lifetime
/// clears it. All arithmetic is single precision, in the order written, so renders are bit-exact;
/// the steps are inline functions below so that the synthesiser's block renderer runs exactly the
/// same arithmetic as the setters and `Update`.
class BQFilter {
public:
    static constexpr int sampleRate = 44100;
    static constexpr float kTwoPi = 6.2831855f;
    static constexpr float kMaxFrequency = 11025.0f;  // a quarter of the sample rate
    static constexpr float kMinQ = 0.01f;

    /// Filters one sample. A not-a-number input or result becomes 0 and never enters the history.
    float Update(float v) {
        float y = a0 * v + a1 * x1 + a2 * x2 - a3 * y1 - a4 * y2;
        x2 = ZeroIfNaN(x1);
        x1 = ZeroIfNaN(v);
        y2 = ZeroIfNaN(y1);
        y1 = y = ZeroIfNaN(y);
        return y;
    }

    /// 0 for not-a-number, else `v`. A branch that real sound never takes, so it adds nothing to
    /// the chain from one output to the next; a select (what compilers make of `isnan ? 0 : v`)
    /// would make each output wait for the test. The empty statement keeps the branch a branch.
    static float ZeroIfNaN(float v) {
        if (std::isnan(v)) [[unlikely]] {
#if defined(__GNUC__)
            __asm__ volatile("");
#endif
            return 0.0f;
        }
        return v;
    }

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

    // The setters' steps. Comparisons are written so that a not-a-number frequency passes through
    // (and is silenced by Update) while a not-a-number q becomes the minimum.
    static float ClampFrequency(float freq) {
        if (freq < kEpsilon) freq = kEpsilon;  // the smallest positive float, just above 0
        if (freq > kMaxFrequency) freq = kMaxFrequency;
        return freq;
    }
    static float ClampQ(float q) { return q > kMinQ ? q : kMinQ; }
    static float Omega(float freq) { return freq * kTwoPi / static_cast<float>(sampleRate); }
    /// The five coefficients of `type` (one of the filtered shapes) from c = cos ω, α = sin ω / 2Q
    /// and n = 1 + α.
    struct Coefficients {
        float a0, a1, a2, a3, a4;
    };
    static Coefficients Shape(FilterType type, float c, float alpha, float n) {
        const float a3 = -2.0f * c / n;
        const float a4 = (1.0f - alpha) / n;
        switch (type) {
            case FilterType::Highpass:
                return {(1.0f + c) * 0.5f / n, -(1.0f + c) / n, (1.0f + c) * 0.5f / n, a3, a4};
            case FilterType::Lowpass:
                return {(1.0f - c) * 0.5f / n, (1.0f - c) / n, (1.0f - c) * 0.5f / n, a3, a4};
            case FilterType::Bandpass:
                return {alpha / n, 0.0f, -alpha / n, a3, a4};
            case FilterType::Bandstop:
                return {1.0f / n, -2.0f * c / n, 1.0f / n, a3, a4};
            default:  // Allpass
                return {(1.0f - alpha) / n, -2.0f * c / n, n / n, a3, a4};
        }
    }
    /// Sets the coefficients of `type` for (freq, q) as the matching setter does.
    void Set(FilterType type, float freq, float q);
    void Store(const Coefficients& k) {
        a0 = k.a0;
        a1 = k.a1;
        a2 = k.a2;
        a3 = k.a3;
        a4 = k.a4;
    }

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
