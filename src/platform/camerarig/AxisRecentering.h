#pragma once
#include "platform/engine/FieldTraits.h"

namespace hw {

/// Brings an axis back to its centre once the player has left it alone: after `waitTime` seconds
/// without input the axis moves towards the centre at a steady speed that would cover the way
/// from one end to the centre in `recenteringTime` seconds (0 or less: at once).
struct AxisRecentering {
    bool enabled = false;
    float waitTime = 1.0f;
    float recenteringTime = 2.0f;

    static void Describe(RecordBuilder<AxisRecentering>& b) {
        b.Field("enabled", &AxisRecentering::enabled)
            .Field("waitTime", &AxisRecentering::waitTime)
            .Field("recenteringTime", &AxisRecentering::recenteringTime);
    }
};

}  // namespace hw
