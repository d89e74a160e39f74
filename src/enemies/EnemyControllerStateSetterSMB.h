#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include <string>

#include "platform/math/Math.h"

namespace hw {

/// Writes a label of the state being played into the creature controller of the machine's object
/// (and clears it when the state ends), which scales the root motion by it.
class EnemyControllerStateSetterSMB final : public StateBehaviour {
public:
    std::string State;

    void OnStateEnter(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateExit(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<EnemyControllerStateSetterSMB>& b) {
        b.Field("State", &EnemyControllerStateSetterSMB::State);
    }
};

}  // namespace hw
