/*
 * Derives the filter's coefficients: the named setters all go through Set, which computes omega
 * and alpha and stores what Shape returns, while SetCoeff normalises values given directly.
 */
#include "sfx/BQFilter.h"

#include <cmath>

namespace hw {

void BQFilter::SetCoeff(float aa0, float aa1, float aa2, float b0, float b1, float b2) {
    a0 = b0 / aa0;
    a1 = b1 / aa0;
    a2 = b2 / aa0;
    a3 = aa1 / aa0;
    a4 = aa2 / aa0;
}

// Expects one of the filtered shapes: PassThru has no case of its own in Shape and would get the
// all-pass coefficients.
void BQFilter::Set(FilterType type, float freq, float q) {
    const bool clamped = type != FilterType::Allpass;
    const float omega = Omega(clamped ? ClampFrequency(freq) : freq);
    const float quality = clamped ? ClampQ(q) : q;
    const float c = std::cos(omega);
    const float alpha = std::sin(omega) / (quality + quality);
    Store(Shape(type, c, alpha, 1.0f + alpha));
}

void BQFilter::SetLowPass(float freq, float q) { Set(FilterType::Lowpass, freq, q); }
void BQFilter::SetHighPass(float freq, float q) { Set(FilterType::Highpass, freq, q); }
void BQFilter::SetBandPass(float freq, float q) { Set(FilterType::Bandpass, freq, q); }
void BQFilter::SetBandStop(float freq, float q) { Set(FilterType::Bandstop, freq, q); }
void BQFilter::SetAllPass(float freq, float q) { Set(FilterType::Allpass, freq, q); }

}  // namespace hw
