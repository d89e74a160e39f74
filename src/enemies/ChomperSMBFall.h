#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// A fall off an edge: the body drops under gravity until the state ends.
class ChomperSMBFall final : public StateBehaviour {
public:
    void OnStateEnter(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateExit(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<ChomperSMBFall>&) {}
};

}  // namespace hw
