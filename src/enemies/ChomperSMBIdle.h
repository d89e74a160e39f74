#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// The chomper's idle state: grunts now and then, looks for the hero and starts the chase.
class ChomperSMBIdle final : public StateBehaviour {
public:
    float minimumIdleGruntTime = 2.0f;
    float maximumIdleGruntTime = 5.0f;
    float remainingToNextGrunt = 0.0f;

    void OnStateMachineEnter(StateMachine& machine, int layer) override;
    void OnStateNoTransitionUpdate(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<ChomperSMBIdle>& b) {
        b.Field("minimumIdleGruntTime", &ChomperSMBIdle::minimumIdleGruntTime)
            .Field("maximumIdleGruntTime", &ChomperSMBIdle::maximumIdleGruntTime);
    }
};

}  // namespace hw
