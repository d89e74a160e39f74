#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// The hit reaction: a bite under way is called off; the knock-back ends with the state.
class ChomperSMBHit final : public StateBehaviour {
public:
    void OnStateEnter(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateExit(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<ChomperSMBHit>&) {}
};

}  // namespace hw
