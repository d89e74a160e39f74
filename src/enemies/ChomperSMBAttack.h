#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// The bite: the body stops following its agent, faces where the hero stood and plays the bite sound.
class ChomperSMBAttack final : public StateBehaviour {
public:
    Vec3 m_AttackPosition{0.0f};

    void OnStateEnter(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateExit(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<ChomperSMBAttack>&) {}
};

}  // namespace hw
