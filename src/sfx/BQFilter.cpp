#include "sfx/BQFilter.h"

#include <cmath>

#include "platform/math/Math.h"

namespace hw {
namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kMaxFrequency = 11025.0f;  // a quarter of the sample rate
constexpr float kMinQ = 0.01f;

// The shared first steps of every clamped setter. Comparisons are written so that a not-a-number
// frequency passes through (and is silenced by Update) while a not-a-number q becomes the minimum.
struct Prewarp {
    float c;
    float alpha;
    float n;
};

Prewarp Clamped(float freq, float q) {
    if (freq < kEpsilon) freq = kEpsilon;  // the smallest positive float, just above 0
    if (freq > kMaxFrequency) freq = kMaxFrequency;
    const float omega = freq * kTwoPi / static_cast<float>(BQFilter::sampleRate);
    const float quality = q > kMinQ ? q : kMinQ;
    const float s = std::sin(omega);
    const float alpha = s / (quality + quality);
    return {std::cos(omega), alpha, 1.0f + alpha};
}

}  // namespace

float BQFilter::Update(float v) {
    float y = a0 * v + a1 * x1 + a2 * x2 - a3 * y1 - a4 * y2;
    x2 = std::isnan(x1) ? 0.0f : x1;
    x1 = std::isnan(v) ? 0.0f : v;
    y2 = std::isnan(y1) ? 0.0f : y1;
    if (std::isnan(y)) y = 0.0f;
    y1 = y;
    return y;
}

void BQFilter::SetCoeff(float aa0, float aa1, float aa2, float b0, float b1, float b2) {
    a0 = b0 / aa0;
    a1 = b1 / aa0;
    a2 = b2 / aa0;
    a3 = aa1 / aa0;
    a4 = aa2 / aa0;
}

void BQFilter::SetLowPass(float freq, float q) {
    const auto [c, alpha, n] = Clamped(freq, q);
    a0 = (1.0f - c) * 0.5f / n;
    a1 = (1.0f - c) / n;
    a2 = (1.0f - c) * 0.5f / n;
    a3 = -2.0f * c / n;
    a4 = (1.0f - alpha) / n;
}

void BQFilter::SetHighPass(float freq, float q) {
    const auto [c, alpha, n] = Clamped(freq, q);
    a0 = (1.0f + c) * 0.5f / n;
    a1 = -(1.0f + c) / n;
    a2 = (1.0f + c) * 0.5f / n;
    a3 = -2.0f * c / n;
    a4 = (1.0f - alpha) / n;
}

void BQFilter::SetBandPass(float freq, float q) {
    const auto [c, alpha, n] = Clamped(freq, q);
    a0 = alpha / n;
    a1 = 0.0f;
    a2 = -alpha / n;
    a3 = -2.0f * c / n;
    a4 = (1.0f - alpha) / n;
}

void BQFilter::SetBandStop(float freq, float q) {
    const auto [c, alpha, n] = Clamped(freq, q);
    a0 = 1.0f / n;
    a1 = -2.0f * c / n;
    a2 = 1.0f / n;
    a3 = -2.0f * c / n;
    a4 = (1.0f - alpha) / n;
}

void BQFilter::SetAllPass(float freq, float q) {
    const float omega = freq * kTwoPi / static_cast<float>(sampleRate);
    const float c = std::cos(omega);
    const float alpha = std::sin(omega) / (q + q);
    const float n = 1.0f + alpha;
    a0 = (1.0f - alpha) / n;
    a1 = -2.0f * c / n;
    a2 = n / n;
    a3 = -2.0f * c / n;
    a4 = (1.0f - alpha) / n;
}

}  // namespace hw
