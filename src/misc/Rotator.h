#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// The showcase turntable: spins its object about the world's up axis by `RotationFactor` degrees
/// per second of game time (negative turns the other way).
class Rotator final : public Component {
public:
    float RotationFactor = 0.0f;

    static void Describe(TypeBuilder<Rotator>& type);

    void OnFrame() override;
};

}  // namespace hw
