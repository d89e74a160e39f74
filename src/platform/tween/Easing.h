#pragma once
#include <cstdint>

#include "platform/engine/FieldTraits.h"
#include "platform/math/Curve.h"

namespace hw {

/// The shape of a tween's progress over its duration. `Custom` follows an authored curve.
enum class TweenEase : std::uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    OutElastic,
    OutBounce,
    Custom
};

HW_ENUM_NAMES(TweenEase, {"Linear", TweenEase::Linear}, {"InSine", TweenEase::InSine},
              {"OutSine", TweenEase::OutSine}, {"InOutSine", TweenEase::InOutSine},
              {"InQuad", TweenEase::InQuad}, {"OutQuad", TweenEase::OutQuad},
              {"InOutQuad", TweenEase::InOutQuad}, {"InCubic", TweenEase::InCubic},
              {"OutCubic", TweenEase::OutCubic}, {"InOutCubic", TweenEase::InOutCubic},
              {"InBack", TweenEase::InBack}, {"OutBack", TweenEase::OutBack},
              {"InOutBack", TweenEase::InOutBack}, {"OutElastic", TweenEase::OutElastic},
              {"OutBounce", TweenEase::OutBounce}, {"Custom", TweenEase::Custom});

/// Eased progress for linear progress `t` in [0, 1]: 0 at 0 and 1 at 1 for every ease (the back and
/// elastic eases overshoot in between). `curve` is read only for Custom.
float Ease(TweenEase ease, float t, const Curve& curve);

}  // namespace hw
