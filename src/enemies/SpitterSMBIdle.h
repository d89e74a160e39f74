#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// The spitter's idle state machine: grunts now and then, looks for the hero, runs from one who
/// comes too close and starts an attack on one in sight.
class SpitterSMBIdle final : public StateBehaviour {
public:
    float minimumIdleGruntTime = 2.0f;
    float maximumIdleGruntTime = 5.0f;
    float remainingToNextGrunt = 0.0f;

    void OnStateMachineEnter(StateMachine& machine, int layer) override;
    void OnStateNoTransitionUpdate(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<SpitterSMBIdle>& b) {
        b.Field("minimumIdleGruntTime", &SpitterSMBIdle::minimumIdleGruntTime)
            .Field("maximumIdleGruntTime", &SpitterSMBIdle::maximumIdleGruntTime);
    }
};

}  // namespace hw
