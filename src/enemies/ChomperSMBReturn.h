#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// The walk home: looks for the hero on the way and chases it again when seen.
class ChomperSMBReturn final : public StateBehaviour {
public:
    void OnStateEnter(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateNoTransitionUpdate(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<ChomperSMBReturn>&) {}
};

}  // namespace hw
