#pragma once
#include "misc/Rotator.h"
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// A showcase button that speeds the turntable up (or, with `Substract`, down) by
/// `RotationAdditive` each time the pointer is released over it.
class ChangeRotate final : public Component {
public:
    Ref<Rotator> RotateObject;
    float RotationAdditive = 0.0f;
    bool Substract = false;

    static void Describe(TypeBuilder<ChangeRotate>& type);

    void OnPointerUp() override;
};

}  // namespace hw
