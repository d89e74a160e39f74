/*
 * Maps linear progress to eased progress through closed-form curves or an authored one. Ease
 * clamps its input first, so the formulas only ever see 0 to 1, and it keeps no state between
 * calls.
 */
#include "platform/tween/Easing.h"

#include <cmath>

#include "platform/math/Math.h"

namespace hw {
namespace {

constexpr float kBack = 1.70158f;

float OutBounce(float t) {
    constexpr float n = 7.5625f, d = 2.75f;
    if (t < 1.0f / d) return n * t * t;
    if (t < 2.0f / d) {
        t -= 1.5f / d;
        return n * t * t + 0.75f;
    }
    if (t < 2.5f / d) {
        t -= 2.25f / d;
        return n * t * t + 0.9375f;
    }
    t -= 2.625f / d;
    return n * t * t + 0.984375f;
}

}  // namespace

float Ease(TweenEase ease, float t, const Curve& curve) {
    t = Clamp01(t);
    switch (ease) {
        case TweenEase::Linear:
            return t;
        case TweenEase::InSine:
            return 1.0f - std::cos(t * kPi * 0.5f);
        case TweenEase::OutSine:
            return std::sin(t * kPi * 0.5f);
        case TweenEase::InOutSine:
            return -(std::cos(kPi * t) - 1.0f) * 0.5f;
        case TweenEase::InQuad:
            return t * t;
        case TweenEase::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
        case TweenEase::InOutQuad:
            return t < 0.5f ? 2.0f * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 2.0f) * 0.5f;
        case TweenEase::InCubic:
            return t * t * t;
        case TweenEase::OutCubic:
            return 1.0f - std::pow(1.0f - t, 3.0f);
        case TweenEase::InOutCubic:
            return t < 0.5f ? 4.0f * t * t * t : 1.0f - std::pow(-2.0f * t + 2.0f, 3.0f) * 0.5f;
        case TweenEase::InBack:
            return (kBack + 1.0f) * t * t * t - kBack * t * t;
        case TweenEase::OutBack: {
            const float u = t - 1.0f;
            return 1.0f + (kBack + 1.0f) * u * u * u + kBack * u * u;
        }
        case TweenEase::InOutBack: {
            constexpr float c = kBack * 1.525f;
            return t < 0.5f
                       ? (std::pow(2.0f * t, 2.0f) * ((c + 1.0f) * 2.0f * t - c)) * 0.5f
                       : (std::pow(2.0f * t - 2.0f, 2.0f) * ((c + 1.0f) * (t * 2.0f - 2.0f) + c) + 2.0f) *
                             0.5f;
        }
        case TweenEase::OutElastic:
            // The formula misses 1 slightly at the end (about 1.0005 at t = 1), so both ends are
            // returned exactly.
            if (t <= 0.0f || t >= 1.0f) return t;
            return std::pow(2.0f, -10.0f * t) * std::sin((t * 10.0f - 0.75f) * (2.0f * kPi / 3.0f)) + 1.0f;
        case TweenEase::OutBounce:
            return OutBounce(t);
        case TweenEase::Custom:
            // A Custom ease without keys runs linearly.
            return curve.keys.empty() ? t : curve.Evaluate(t);
    }
    return t;
}

}  // namespace hw
