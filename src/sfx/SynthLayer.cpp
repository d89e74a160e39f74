#include "sfx/SynthLayer.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "platform/engine/Random.h"

// The block renderer is built twice on x86-64, for AVX2 and for the baseline, and picked when the
// program starts. AVX2 has no fused multiply-add of its own and the sources are compiled without
// contraction, so both versions compute exactly the same floats. (Not under the sanitizers, whose
// runtime does not resolve multi-versioned functions.)
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__)
#define HW_SFX_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define HW_SFX_CLONES
#endif
// The block helpers are inlined into the renderer, so each of its versions gets its own copy.
#define HW_SFX_INLINE inline __attribute__((always_inline))

namespace hw {
namespace {

constexpr float kHalfCycle = 3.1415927f;  // π as the waveforms compare it
constexpr float kQuarterPi = 0.7853982f;
constexpr float kSampleSeconds = 2.2675737e-5f;  // 1 / 44100

// Curve::Evaluate between two keys, over a run of times: the same expression, term for term, so
// every value is the same float. The key values are copied first so the loop vectorises.
HW_SFX_INLINE void Hermite(const Keyframe& from, const Keyframe& to, const float* __restrict t, float* __restrict out,
                    std::size_t n) {
    const float t0 = from.time;
    const float v0 = from.value;
    const float out0 = from.outTangent;
    const float v1 = to.value;
    const float in1 = to.inTangent;
    const float duration = to.time - t0;
    for (std::size_t i = 0; i < n; ++i) {
        const float s = (t[i] - t0) / duration;
        const float s2 = s * s;
        const float s3 = s2 * s;
        const float h00 = 2.0f * s3 - 3.0f * s2 + 1.0f;
        const float h10 = s3 - 2.0f * s2 + s;
        const float h01 = -2.0f * s3 + 3.0f * s2;
        const float h11 = s3 - s2;
        out[i] = h00 * v0 + h10 * duration * out0 + h01 * v1 + h11 * duration * in1;
    }
}

// Curve::Evaluate at every time of `t`, one key search per run of times in the same segment.
// `t` must not decrease and holds no not-a-number (a render's clock never does), so each run ends
// where the times reach the segment's end key, found by bisection.
HW_SFX_INLINE void EvaluateRising(const Curve& curve, const float* t, float* out, std::size_t n) {
    const std::vector<Keyframe>& keys = curve.keys;
    if (keys.empty()) {
        std::fill(out, out + n, 0.0f);
        return;
    }
    std::size_t i = 0;
    while (i < n) {
        const auto next = std::upper_bound(keys.begin(), keys.end(), t[i],
                                           [](float time, const Keyframe& key) { return time < key.time; });
        if (next == keys.end()) {
            std::fill(out + i, out + n, keys.back().value);
            return;
        }
        const std::size_t end = static_cast<std::size_t>(std::lower_bound(t + i, t + n, next->time) - t);
        if (next == keys.begin())
            std::fill(out + i, out + end, keys.front().value);
        else
            Hermite(*(next - 1), *next, t + i, out + i, end - i);
        i = end;
    }
}

// Curve::Evaluate at any times.
HW_SFX_INLINE void EvaluateEach(const Curve& curve, const float* t, float* out, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) out[i] = curve.Evaluate(t[i]);
}

// Whether the times never decrease (false for any not-a-number among them).
HW_SFX_INLINE bool Rising(const float* t, std::size_t n) {
    bool rising = true;
    for (std::size_t i = 1; i < n; ++i) rising &= t[i - 1] <= t[i];
    return rising;
}

// The filter coefficients of a block, per frame, as BQFilter's setter for `kType` computes them.
// sin and cos are the only costly part; they are taken again only where ω changed, and the
// same ω gives the same values, so the coefficients are those of a setter call per frame.
struct CoefficientBlock {
    float a0[256], a1[256], a2[256], a3[256], a4[256];
};

struct SinCosMemo {
    bool valid = false;
    std::uint32_t omegaBits = 0;
    float s = 0.0f, c = 0.0f;
};

// Above this, max(q, 1) / ω² (how far one unit in the last place of a coefficient can move the
// output, relative to the signal), the fast sine and cosine are used.
constexpr float kWellConditioned = 100.0f;

// sin ω and cos ω for ω in [0, π/2] (a clamped filter frequency; not-a-number gives not-a-number),
// rounded from double precision, so each is the nearest float to the true value but for about one
// ω in a million (where glibc's sinf and cosf, themselves within 0.56 units in the last place,
// may round the other way). Above π/4 the two swap: sin ω = cos(π/2 − ω), with π/2 − ω exact in
// double, so both series run on [0, π/4] and end within 1e-16 of the truth. Vectorises.
HW_SFX_INLINE void SinCosUpToQuarterTurn(const float* __restrict omega, float* __restrict sine,
                                         float* __restrict cosine, std::size_t n) {
    constexpr double kHalfPi = 1.57079632679489661923;
    constexpr double kEighthTurn = 0.78539816339744830962;
    for (std::size_t i = 0; i < n; ++i) {
        // Both candidates are computed and then chosen from, with no arithmetic under a condition,
        // so the loop vectorises without speculating floating-point work.
        const double w = omega[i];
        const double complement = kHalfPi - w;
        const bool upper = w > kEighthTurn;
        const double x = upper ? complement : w;
        const double x2 = x * x;
        // Taylor series to x^15 and x^16: the first terms left out are below 5e-17 on [0, π/4].
        const double sinPoly =
            1.0 +
            x2 * (-1.0 / 6.0 +
                  x2 * (1.0 / 120.0 +
                        x2 * (-1.0 / 5040.0 +
                              x2 * (1.0 / 362880.0 +
                                    x2 * (-1.0 / 39916800.0 + x2 * (1.0 / 6227020800.0 + x2 * (-1.0 / 1307674368000.0)))))));
        const double cosPoly =
            1.0 +
            x2 * (-1.0 / 2.0 +
                  x2 * (1.0 / 24.0 +
                        x2 * (-1.0 / 720.0 +
                              x2 * (1.0 / 40320.0 +
                                    x2 * (-1.0 / 3628800.0 +
                                          x2 * (1.0 / 479001600.0 +
                                                x2 * (-1.0 / 87178291200.0 + x2 * (1.0 / 20922789888000.0))))))));
        const float sinX = static_cast<float>(x * sinPoly);
        const float cosX = static_cast<float>(cosPoly);
        sine[i] = upper ? cosX : sinX;
        cosine[i] = upper ? sinX : cosX;
    }
}

template <FilterType kType>
HW_SFX_INLINE void Coefficients(const float* __restrict cutoff, const float* __restrict resonance, std::size_t n,
                                SinCosMemo& memoOfRender, CoefficientBlock& out) {
    constexpr bool kClamped = kType != FilterType::Allpass;
    float omega[256], quality2[256], sine[256], cosine[256];
    for (std::size_t i = 0; i < n; ++i) {
        omega[i] = BQFilter::Omega(kClamped ? BQFilter::ClampFrequency(cutoff[i]) : cutoff[i]);
        const float q = kClamped ? BQFilter::ClampQ(resonance[i]) : resonance[i];
        quality2[i] = q + q;
    }
    if constexpr (kClamped) {
        SinCosUpToQuarterTurn(omega, sine, cosine, n);
        // Where the filter is ill-conditioned (a low cutoff, a high q: its poles crowd 1 and its
        // output follows the last bits of the coefficients), take glibc's values after all, so the
        // sound stays what it always was; elsewhere one unit in the last place moves the output by
        // far less than a 16-bit step.
        SinCosMemo memo = memoOfRender;
        for (std::size_t i = 0; i < n; ++i) {
            const float q = quality2[i] * 0.5f;
            if (!(omega[i] * omega[i] * kWellConditioned < std::max(q, 1.0f))) continue;
            const std::uint32_t bits = std::bit_cast<std::uint32_t>(omega[i]);
            if (!memo.valid || bits != memo.omegaBits) {
                memo.valid = true;
                memo.omegaBits = bits;
                memo.c = std::cos(omega[i]);
                memo.s = std::sin(omega[i]);
            }
            sine[i] = memo.s;
            cosine[i] = memo.c;
        }
        memoOfRender = memo;
    } else {
        SinCosMemo memo = memoOfRender;  // in registers while the loop runs
        for (std::size_t i = 0; i < n; ++i) {
        const std::uint32_t bits = std::bit_cast<std::uint32_t>(omega[i]);
        if (!memo.valid || bits != memo.omegaBits) {
            memo.valid = true;
            memo.omegaBits = bits;
            memo.c = std::cos(omega[i]);
            memo.s = std::sin(omega[i]);
        }
        sine[i] = memo.s;
        cosine[i] = memo.c;
        }
        memoOfRender = memo;
    }
    for (std::size_t i = 0; i < n; ++i) {
        const float alpha = sine[i] / quality2[i];
        const BQFilter::Coefficients k = BQFilter::Shape(kType, cosine[i], alpha, 1.0f + alpha);
        out.a0[i] = k.a0;
        out.a1[i] = k.a1;
        out.a2[i] = k.a2;
        out.a3[i] = k.a3;
        out.a4[i] = k.a4;
    }
}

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

template <OscType kType>
void SynthLayer::Oscillate(float* osc, float* clock, std::size_t frames, const float* noise) {
    // Sample's steps 1, 2 and 4 for a run of frames, with the state in registers: the waveform at
    // the phase before the frame, already divided as the band-limiter's input (the band-limiter
    // itself runs with the biquad, where its chain of dependencies overlaps the biquad's), or the
    // raw value for Random; and the clock after the frame.
    float p = phase;
    float t = time;
    // With one key (or none) the pitch curve reads the same everywhere: so does the phase step.
    const bool constantPitch = oscillatorFrequency.keys.size() <= 1;
    const float constantStep = oscillatorFrequency.Evaluate(0.0f) * TWOPI / static_cast<float>(SAMPLERATE);
    for (std::size_t i = 0; i < frames; ++i) {
        float smp = 0.0f;
        if constexpr (kType == OscType::Sin) {
            smp = std::sin(p);
        } else if constexpr (kType == OscType::Tan) {
            smp = std::tan(0.5f * p);
            if (smp < -1.0f) smp = -1.0f;
            if (smp > 1.0f) smp = 1.0f;
        } else if constexpr (kType == OscType::Square) {
            smp = p < kHalfCycle ? 1.0f : -1.0f;
        } else if constexpr (kType == OscType::Saw) {
            smp = 1.0f + p * -0.31830987f;
        } else if constexpr (kType == OscType::Triangle) {
            const float tri = p * 0.63661975f;
            smp = p < kHalfCycle ? tri - 1.0f : 3.0f - tri;
        } else if constexpr (kType == OscType::PWM) {
            smp = p < kQuarterPi ? 1.0f : -1.0f;
        }
        if constexpr (kType == OscType::Random)
            osc[i] = noise ? noise[i] : 2.0f * Random::Shared().Value() - 1.0f;
        else
            osc[i] = smp / 1.0000713f;
        t += kSampleSeconds;
        clock[i] = t;
        p += constantPitch ? constantStep : oscillatorFrequency.Evaluate(p) * TWOPI / static_cast<float>(SAMPLERATE);
        if (p > TWOPI) p -= TWOPI;
    }
    phase = p;
    time = t;
}

bool SynthLayer::OscillateAny(float* osc, float* clock, std::size_t frames, const float* noise) {
    switch (oscType) {
        case OscType::Sin:
            Oscillate<OscType::Sin>(osc, clock, frames, noise);
            return true;
        case OscType::Tan:
            Oscillate<OscType::Tan>(osc, clock, frames, noise);
            return true;
        case OscType::Square:
            Oscillate<OscType::Square>(osc, clock, frames, noise);
            return true;
        case OscType::Saw:
            Oscillate<OscType::Saw>(osc, clock, frames, noise);
            return true;
        case OscType::Triangle:
            Oscillate<OscType::Triangle>(osc, clock, frames, noise);
            return true;
        case OscType::PWM:
            Oscillate<OscType::PWM>(osc, clock, frames, noise);
            return true;
        case OscType::Random:
            Oscillate<OscType::Random>(osc, clock, frames, noise);
            return false;
    }
    // An unknown waveform is silent and not band-limited; its clock and phase still run.
    Oscillate<OscType::Square>(osc, clock, frames, noise);
    std::fill(osc, osc + frames, 0.0f);
    return false;
}

namespace {

// The serial end of a block: the band-limiter (unless the waveform skips it), the volume, the
// biquad with its per-frame coefficients (when filtered) and the sum into `out`, one loop, so the
// dependency chains of the two filters overlap.
template <bool kBandLimited, bool kFiltered>
HW_SFX_INLINE void FinishBlock(const float* __restrict osc, const float* __restrict volume,
                               const CoefficientBlock& k, std::array<float, 2>& xv, std::array<float, 2>& yv,
                               BQFilter& bq, float* __restrict out, std::size_t n) {
    float x0 = xv[0], x1 = xv[1], y0 = yv[0], y1 = yv[1];
    BQFilter filter = bq;  // a local copy the compiler keeps in registers
    for (std::size_t i = 0; i < n; ++i) {
        float o = osc[i];
        if constexpr (kBandLimited) {
            x0 = x1;
            x1 = o;
            y0 = y1;
            y1 = x0 + x1 + y0 * -0.99985754f;
            o = y1;
        }
        const float x = o * volume[i];
        if constexpr (kFiltered) {
            filter.a0 = k.a0[i];
            filter.a1 = k.a1[i];
            filter.a2 = k.a2[i];
            filter.a3 = k.a3[i];
            filter.a4 = k.a4[i];
            out[i] += filter.Update(x);
        } else {
            out[i] += x;
        }
    }
    xv = {x0, x1};
    yv = {y0, y1};
    bq = filter;
}

}  // namespace

HW_SFX_CLONES void SynthLayer::RenderAdd(float duration, float* mix, std::size_t frames, const float* noise) {
    static_assert(kBlock == 256, "the coefficient block holds 256 frames");
    float osc[kBlock], clock[kBlock], volume[kBlock], cutoff[kBlock], resonance[kBlock];
    CoefficientBlock coefficients;
    SinCosMemo memo;
    const bool filtered = filterType == FilterType::Highpass || filterType == FilterType::Lowpass ||
                          filterType == FilterType::Bandpass || filterType == FilterType::Bandstop ||
                          filterType == FilterType::Allpass;
    for (std::size_t start = 0; start < frames; start += kBlock) {
        const std::size_t n = std::min(kBlock, frames - start);
        float* out = mix + start;
        const bool bandLimited = OscillateAny(osc, clock, n, noise ? noise + start : nullptr);
        // From here on `clock` holds the normalised time the envelopes are read at.
        for (std::size_t i = 0; i < n; ++i) clock[i] = clock[i] / duration;
        const bool rising = Rising(clock, n);
        const auto evaluate = [&](const Curve& curve, float* values) {
            if (rising)
                EvaluateRising(curve, clock, values, n);
            else
                EvaluateEach(curve, clock, values, n);
        };
        evaluate(volumeEnvelope, volume);
        if (!filtered) {
            if (bandLimited)
                FinishBlock<true, false>(osc, volume, coefficients, xv, yv, bqFilter, out, n);
            else
                FinishBlock<false, false>(osc, volume, coefficients, xv, yv, bqFilter, out, n);
            continue;
        }
        evaluate(cutoffEnvelope, cutoff);
        evaluate(resonanceEnvelope, resonance);
        switch (filterType) {
            case FilterType::Highpass:
                Coefficients<FilterType::Highpass>(cutoff, resonance, n, memo, coefficients);
                break;
            case FilterType::Lowpass:
                Coefficients<FilterType::Lowpass>(cutoff, resonance, n, memo, coefficients);
                break;
            case FilterType::Bandpass:
                Coefficients<FilterType::Bandpass>(cutoff, resonance, n, memo, coefficients);
                break;
            case FilterType::Bandstop:
                Coefficients<FilterType::Bandstop>(cutoff, resonance, n, memo, coefficients);
                break;
            default:
                Coefficients<FilterType::Allpass>(cutoff, resonance, n, memo, coefficients);
                break;
        }
        if (bandLimited)
            FinishBlock<true, true>(osc, volume, coefficients, xv, yv, bqFilter, out, n);
        else
            FinishBlock<false, true>(osc, volume, coefficients, xv, yv, bqFilter, out, n);
    }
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
