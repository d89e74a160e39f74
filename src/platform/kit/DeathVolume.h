#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// A trigger volume that kills the hero whatever its hit points: a collider on the hero's object
/// entering it makes the hero die with an empty damage message, and the volume's audio source (on
/// its object or a child) plays at the point of entry unless it is already playing.
class DeathVolume final : public Component {
public:
    static void Describe(TypeBuilder<DeathVolume>& type);

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace hw
