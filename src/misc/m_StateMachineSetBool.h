#pragma once
#include <string>

#include "platform/animation/StateBehaviour.h"
#include "platform/animation/StateBehaviourRegistry.h"

namespace hw {

/// A state behaviour that holds a bool parameter of its state machine while the state plays:
/// `BoolEnterValue` on entering, `BoolUpdate` on every update, `BoolExitValue` on leaving.
class m_StateMachineSetBool final : public StateBehaviour {
public:
    std::string BoolString = "StickToGround";
    bool BoolEnterValue = false;
    bool BoolUpdate = false;
    bool BoolExitValue = false;

    void OnStateEnter(StateMachine& machine, const StateInfo&, int) override;
    void OnStateUpdate(StateMachine& machine, const StateInfo&, int) override;
    void OnStateExit(StateMachine& machine, const StateInfo&, int) override;

    static void Describe(StateBehaviourBuilder<m_StateMachineSetBool>& type);
};

}  // namespace hw
