#pragma once
#include <cstdint>

#include "platform/engine/FieldTraits.h"
#include "platform/math/Curve.h"

namespace hw {

/// How the weight of the incoming shot grows over a blend.
enum class BlendStyle : std::uint8_t { Cut, EaseInOut, EaseIn, EaseOut, HardIn, HardOut, Linear, Custom };

HW_ENUM_NAMES(BlendStyle, {"Cut", BlendStyle::Cut}, {"EaseInOut", BlendStyle::EaseInOut},
              {"EaseIn", BlendStyle::EaseIn}, {"EaseOut", BlendStyle::EaseOut},
              {"HardIn", BlendStyle::HardIn}, {"HardOut", BlendStyle::HardOut},
              {"Linear", BlendStyle::Linear}, {"Custom", BlendStyle::Custom});

/// A camera blend: a style, a duration in seconds of game time, and the curve of the custom style.
/// A brain copies its default blend when the live camera changes, so later edits of the default do
/// not touch a blend already under way.
struct BlendDefinition {
    BlendStyle style = BlendStyle::EaseInOut;
    float duration = 2.0f;
    /// Used by the custom style only: weight of the incoming shot over normalised time 0..1. An
    /// empty curve blends linearly.
    Curve customCurve;

    /// True when the switch takes effect at once (a cut, or a duration of zero or less).
    bool IsCut() const { return style == BlendStyle::Cut || !(duration > 0.0f); }
    /// The incoming shot's weight at normalised time `t` (clamped to 0..1). Every built-in style
    /// gives 0 at the start and 1 at the end; a custom curve gives whatever it holds.
    float Weight(float t) const;

    static void Describe(RecordBuilder<BlendDefinition>& b) {
        b.Field("style", &BlendDefinition::style)
            .Field("duration", &BlendDefinition::duration)
            .Field("customCurve", &BlendDefinition::customCurve);
    }
};

}  // namespace hw
