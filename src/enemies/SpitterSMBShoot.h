#pragma once
#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"
#include "platform/math/Math.h"

namespace hw {

/// The wind-up and the shot: the body stands, remembers where the hero is and turns to it; without a
/// hero in sight it goes back to idle at once. Leaving the state ends the wind-up (a camera raised
/// for a shot that never came is lowered).
class SpitterSMBShoot final : public StateBehaviour {
public:
    Vec3 m_AttackPosition{0.0f};

    void OnStateEnter(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateNoTransitionUpdate(StateMachine& machine, const StateInfo& state, int layer) override;
    void OnStateExit(StateMachine& machine, const StateInfo& state, int layer) override;

    static void Describe(StateBehaviourBuilder<SpitterSMBShoot>&) {}
};

}  // namespace hw
