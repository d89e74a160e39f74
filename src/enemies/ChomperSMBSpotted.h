#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// The moment the chomper notices the hero: a cry, and a turn toward it over the state's length.
class ChomperSMBSpotted final : public StateBehaviour {
public:
    void OnStateEnter(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateNoTransitionUpdate(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<ChomperSMBSpotted>&) {}
};

}  // namespace hw
