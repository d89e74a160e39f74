#pragma once
#include "platform/animation/StateBehaviour.h"

namespace hw {

/// On the hero's death state: entering it starts the hero's respawn routine on the controller of the
/// state machine's object. The routine itself waits for the state to be left.
class HeroDeathState final : public StateBehaviour {
public:
    void OnStateEnter(StateMachine& machine, const StateInfo& state, int layer) override;

private:
    bool m_ReportedNoHero = false;
};

}  // namespace hw
