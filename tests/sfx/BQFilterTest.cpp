/*
 * Checks a two-pole filter from two sides: the coefficients its setters store, and the samples
 * Update produces from them. Setters are compared with each other, with hand-worked numbers, or
 * through Gain, which evaluates the stored coefficients at one frequency. The Update tests feed
 * samples one at a time, since an output depends on the two inputs and two outputs before it, and
 * some then read that history directly.
 */
#include "sfx/BQFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <limits>

namespace hw {
namespace {

// Exact equality is meant: a clamped argument is the same float as its in-range twin, so the same
// arithmetic must give the same result.
void ExpectSameCoefficients(const BQFilter& a, const BQFilter& b, const char* name) {
    EXPECT_EQ(a.a0, b.a0) << name;
    EXPECT_EQ(a.a1, b.a1) << name;
    EXPECT_EQ(a.a2, b.a2) << name;
    EXPECT_EQ(a.a3, b.a3) << name;
    EXPECT_EQ(a.a4, b.a4) << name;
}

// Magnitude of the filter's response at `hz`, from its stored coefficients.
double Gain(const BQFilter& f, double hz) {
    const double w = 2.0 * 3.14159265358979 * hz / BQFilter::sampleRate;
    const std::complex<double> z1 = std::polar(1.0, -w);
    const std::complex<double> z2 = z1 * z1;
    // The filter keeps the feed-forward terms in a0 to a2 and the feedback terms in a3 and a4,
    // with the leading feedback 1 left out; the local names follow the textbook form.
    const double b0 = f.a0, b1 = f.a1, b2 = f.a2, a1 = f.a3, a2 = f.a4;
    return std::abs((b0 + b1 * z1 + b2 * z2) / (1.0 + a1 * z1 + a2 * z2));
}

using Setter = void (BQFilter::*)(float, float);

// Each case sets one filter with a value out of range and another with the pair it should be
// clamped to. A quarter of 44100 is 11025, the highest cutoff these four setters use.
TEST(BQFilterCoefficients, ClampFrequencyAndQuality) {
    struct Case {
        const char* name;
        Setter setter;
        float freq, q;
        float sameFreq, sameQ;
    };
    const float lowest = std::numeric_limits<float>::denorm_min();
    const Case cases[] = {
        {"low pass clamps the cutoff to a quarter of the rate", &BQFilter::SetLowPass, 20000, 1, 11025, 1},
        {"low pass raises q to 0.01", &BQFilter::SetLowPass, 1000, 0, 1000, 0.01f},
        {"low pass raises a negative q", &BQFilter::SetLowPass, 1000, -3, 1000, 0.01f},
        {"low pass raises a not-a-number q", &BQFilter::SetLowPass, 1000, NAN, 1000, 0.01f},
        {"a negative cutoff becomes the smallest positive float", &BQFilter::SetLowPass, -50, 1, lowest, 1},
        {"high pass clamps too", &BQFilter::SetHighPass, 30000, 0, 11025, 0.01f},
        {"band pass clamps too", &BQFilter::SetBandPass, 30000, 0, 11025, 0.01f},
        {"band stop clamps too", &BQFilter::SetBandStop, 30000, 0, 11025, 0.01f},
    };
    for (const Case& c : cases) {
        BQFilter a, b;
        (a.*c.setter)(c.freq, c.q);
        (b.*c.setter)(c.sameFreq, c.sameQ);
        ExpectSameCoefficients(a, b, c.name);
    }
}

TEST(BQFilterCoefficients, AllPassIsNeitherClampedNorGuarded) {
    BQFilter wide, clamped;
    wide.SetAllPass(20000, 1);
    clamped.SetAllPass(11025, 1);
    const double w = 20000.0 * 2.0 * 3.14159265358979 / 44100.0;
    // At 20000 Hz the angle is about 2.85 rad and a3 comes to about 1.67; at 11025 Hz the cosine
    // is 0, and so is a3 apart from rounding.
    EXPECT_NEAR(wide.a3, -2.0 * std::cos(w) / (1.0 + std::sin(w) / 2.0), 1e-6) << "20000 Hz is used as given";
    EXPECT_NE(wide.a3, clamped.a3);

    BQFilter zeroQ;
    zeroQ.SetAllPass(1000, 0);
    EXPECT_TRUE(std::isnan(zeroQ.a0)) << "q = 0 divides by zero";
}

TEST(BQFilterCoefficients, ShapesHaveTheirCookbookResponses) {
    struct Case {
        const char* name;
        Setter setter;
        double hz;
        double expectedGain;
    };
    const Case cases[] = {
        {"low pass passes DC", &BQFilter::SetLowPass, 0, 1},
        {"low pass is -3 dB at the cutoff with q 0.7071", &BQFilter::SetLowPass, 1000, std::sqrt(0.5)},
        {"low pass stops Nyquist", &BQFilter::SetLowPass, 22050, 0},
        {"high pass stops DC", &BQFilter::SetHighPass, 0, 0},
        {"high pass passes Nyquist", &BQFilter::SetHighPass, 22050, 1},
        {"band pass peaks at 0 dB at the centre", &BQFilter::SetBandPass, 1000, 1},
        {"band pass stops DC", &BQFilter::SetBandPass, 0, 0},
        {"band stop notches the centre", &BQFilter::SetBandStop, 1000, 0},
        {"band stop passes DC", &BQFilter::SetBandStop, 0, 1},
        {"all pass has unit gain at the centre", &BQFilter::SetAllPass, 1000, 1},
        {"all pass has unit gain elsewhere", &BQFilter::SetAllPass, 5000, 1},
    };
    for (const Case& c : cases) {
        BQFilter f;
        (f.*c.setter)(1000, 0.7071f);
        EXPECT_NEAR(Gain(f, c.hz), c.expectedGain, 1e-3) << c.name;
    }
}

// The feedback terms come first and the rest is divided by the first argument: 8, 10 and 12 over 2
// fill a0 to a2, then 4 and 6 over 2 fill a3 and a4.
TEST(BQFilterCoefficients, SetCoeffNormalisesByTheFeedbackA0) {
    BQFilter f;
    f.SetCoeff(2, 4, 6, 8, 10, 12);
    EXPECT_EQ(f.a0, 4.0f);
    EXPECT_EQ(f.a1, 5.0f);
    EXPECT_EQ(f.a2, 6.0f);
    EXPECT_EQ(f.a3, 2.0f);
    EXPECT_EQ(f.a4, 3.0f);
}

// An output adds the weighted inputs and subtracts the weighted earlier outputs. Sample 2 is 3 -
// 0.5 * 1.5 - 0.25 * 1 = 2; sample 3 has no input left: -0.5 * 2 - 0.25 * 1.5 = -1.375.
TEST(BQFilterUpdate, RunsDirectFormOneWithItsHistory) {
    BQFilter f;
    f.SetCoeff(1, 0.5f, 0.25f, 1, 2, 3);
    // Impulse response of (1 + 2z⁻¹ + 3z⁻²) / (1 + 0.5z⁻¹ + 0.25z⁻²), worked by hand.
    const float expected[] = {1.0f, 1.5f, 2.0f, -1.375f, 0.1875f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(f.Update(i == 0 ? 1.0f : 0.0f), expected[i]) << "sample " << i;
    EXPECT_EQ(f.x1, 0.0f);
    EXPECT_FLOAT_EQ(f.y1, 0.1875f);
    EXPECT_FLOAT_EQ(f.y2, -1.375f);
}

TEST(BQFilterUpdate, SettlesAtTheGainOfZeroFrequency) {
    BQFilter low, high;
    low.SetLowPass(1000, 0.7071f);
    high.SetHighPass(1000, 0.7071f);
    float lowOut = 0, highOut = 0;
    // 4410 samples are a tenth of a second, long enough for the start-up swing at 1000 Hz to die
    // out.
    for (int i = 0; i < 4410; ++i) {
        lowOut = low.Update(1.0f);
        highOut = high.Update(1.0f);
    }
    EXPECT_NEAR(lowOut, 1.0f, 1e-5f);
    EXPECT_NEAR(highOut, 0.0f, 1e-5f);
}

TEST(BQFilterUpdate, NewFilterIsSilentUntilASetterRuns) {
    BQFilter f;
    for (float v : {1.0f, -1.0f, 1e30f, 0.25f}) EXPECT_EQ(f.Update(v), 0.0f) << v;
    f.SetLowPass(1000, 1);
    EXPECT_NE(f.Update(1.0f), 0.0f);
}

// Outputs feed back, so a single not-a-number kept in y1 would spoil the outputs after it. The bad
// input is replaced by 0 but still shifts the history, which is why x2 holds the earlier 1.
TEST(BQFilterUpdate, NotANumberNeverReachesTheHistory) {
    BQFilter f;
    f.SetLowPass(1000, 0.7071f);
    f.Update(1.0f);
    EXPECT_EQ(f.Update(NAN), 0.0f) << "a not-a-number input gives 0";
    EXPECT_EQ(f.x1, 0.0f);
    EXPECT_EQ(f.y1, 0.0f);
    EXPECT_EQ(f.x2, 1.0f);

    f.SetAllPass(1000, 0);  // not-a-number coefficients for one sample
    EXPECT_EQ(f.Update(0.5f), 0.0f);
    EXPECT_EQ(f.x1, 0.5f) << "the input itself is kept";
    f.SetLowPass(1000, 0.7071f);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(std::isfinite(f.Update(0.5f))) << "sample " << i;
}

}  // namespace
}  // namespace hw
