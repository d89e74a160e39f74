/*
 * Each state callback writes its own configured value to the one parameter named by BoolString.
 * The update write repeats, so it replaces the enter value and anything other code has set since
 * the last update, and the exit value is the last one this behaviour leaves behind.
 */
#include "misc/m_StateMachineSetBool.h"

#include "platform/animation/StateMachine.h"

namespace hw {

void m_StateMachineSetBool::Describe(StateBehaviourBuilder<m_StateMachineSetBool>& type) {
    type.Field("BoolString", &m_StateMachineSetBool::BoolString)
        .Field("BoolEnterValue", &m_StateMachineSetBool::BoolEnterValue)
        .Field("BoolUpdate", &m_StateMachineSetBool::BoolUpdate)
        .Field("BoolExitValue", &m_StateMachineSetBool::BoolExitValue);
}

void m_StateMachineSetBool::OnStateEnter(StateMachine& machine, const StateInfo&, int) {
    machine.SetBool(BoolString, BoolEnterValue);
}

void m_StateMachineSetBool::OnStateUpdate(StateMachine& machine, const StateInfo&, int) {
    machine.SetBool(BoolString, BoolUpdate);
}

void m_StateMachineSetBool::OnStateExit(StateMachine& machine, const StateInfo&, int) {
    machine.SetBool(BoolString, BoolExitValue);
}

}  // namespace hw
