#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// After a shot: keeps the hero in sight and runs if it comes too close.
class SpitterSMBCooldown final : public StateBehaviour {
public:
    void OnStateNoTransitionUpdate(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<SpitterSMBCooldown>&) {}
};

}  // namespace hw
