#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"

namespace hw {

/// The range attack: entering loads the launcher and plants the grenadier; it turns to the hero
/// while the throwing clip runs (its "Shoot" event fires); leaving lets the body walk again.
class GrenadierSMBRangeAttack final : public StateBehaviour {
public:
    void OnStateEnter(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateNoTransitionUpdate(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateExit(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<GrenadierSMBRangeAttack>&) {}
};

}  // namespace hw
