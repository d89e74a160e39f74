#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"

namespace hw {

/// The grenadier on guard: looks for the hero and starts the chase when it sees one.
class GrenadierSMBIdle final : public StateBehaviour {
public:
    void OnStateNoTransitionUpdate(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<GrenadierSMBIdle>&) {}
};

}  // namespace hw
