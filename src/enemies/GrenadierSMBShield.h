#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"

namespace hw {

/// The shield state: the shield is up from entering to leaving, and the grenadier stands.
class GrenadierSMBShield final : public StateBehaviour {
public:
    void OnStateEnter(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateExit(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<GrenadierSMBShield>&) {}
};

}  // namespace hw
