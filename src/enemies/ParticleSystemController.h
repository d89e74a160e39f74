#pragma once
#include "platform/engine/Component.h"
#include "platform/engine/Routine.h"
#include "platform/engine/TypeRegistry.h"

namespace hw {

/// Removes a one-shot effect once all its particles are gone: checks every `checkFrequency` seconds
/// from each activation, then deactivates (`OnlyDeactivate`) or destroys its object.
class ParticleSystemController final : public Component {
public:
    float checkFrequency = 0.5f;
    bool OnlyDeactivate = false;

    static void Describe(TypeBuilder<ParticleSystemController>& type);

    void OnActivate() override;

private:
    Routine Check();
};

}  // namespace hw
