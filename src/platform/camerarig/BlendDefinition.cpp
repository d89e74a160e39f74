#include "platform/camerarig/BlendDefinition.h"

#include "platform/math/Math.h"

namespace hw {

// The eased styles are cubic Hermite segments from 0 to 1 that differ only in their end slopes:
// ease in leaves slowly and arrives at full speed, ease out the reverse, ease in-out is slow at both
// ends; the hard styles are the quadratic versions, whose slow end is slower and fast end faster.
float BlendDefinition::Weight(float t) const {
    t = Clamp01(t);
    switch (style) {
        case BlendStyle::Cut:
            return 1.0f;
        case BlendStyle::EaseInOut:
            return t * t * (3.0f - 2.0f * t);
        case BlendStyle::EaseIn:
            return t * t * (2.0f - t);
        case BlendStyle::EaseOut:
            return t * (1.0f + t - t * t);
        case BlendStyle::HardIn:
            return t * t;
        case BlendStyle::HardOut:
            return t * (2.0f - t);
        case BlendStyle::Linear:
            return t;
        case BlendStyle::Custom:
            return customCurve.empty() ? t : customCurve.Evaluate(t);
    }
    return t;
}

}  // namespace hw
