#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"

namespace hw {

/// The chase: each update the grenadier keeps sight of the hero and closes in, shoots or shields.
class GrenadierSMBPursuit final : public StateBehaviour {
public:
    void OnStateNoTransitionUpdate(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<GrenadierSMBPursuit>&) {}
};

}  // namespace hw
