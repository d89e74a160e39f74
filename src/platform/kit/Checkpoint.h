#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// A respawn point: a trigger volume on the layer "Checkpoint" (it moves itself there at creation).
/// When a collider on the hero's object enters it, the hero takes it as its checkpoint; its
/// position and rotation are the respawn pose. The last one entered wins.
class Checkpoint final : public Component {
public:
    static void Describe(TypeBuilder<Checkpoint>& type);

    void OnCreate() override;
    void OnTriggerEnter(Collider& other) override;
};

}  // namespace hw
