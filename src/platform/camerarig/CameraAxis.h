#pragma once
#include <string>

#include "platform/engine/FieldTraits.h"

namespace hw {

/// One steering axis of the free-look camera. Each frame the input value moves the axis by
/// input × `maxSpeed` × frame time (game time). With an input-axis name the input value is read from
/// that engine axis first; with "" it is left as the game wrote it.
struct CameraAxis {
    float value = 0.0f;
    /// Axis units per second at input 1 (degrees per second for the heading). Negative inverts.
    float maxSpeed = 300.0f;
    std::string inputAxisName;
    float inputAxisValue = 0.0f;

    static void Describe(RecordBuilder<CameraAxis>& b) {
        b.Field("value", &CameraAxis::value)
            .Field("maxSpeed", &CameraAxis::maxSpeed)
            .Field("inputAxisName", &CameraAxis::inputAxisName)
            .Field("inputAxisValue", &CameraAxis::inputAxisValue);
    }
};

}  // namespace hw
