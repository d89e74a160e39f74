/*
 * Copies a label onto the creature body found on the state machine's own object when a state
 * begins and empties it when the state ends; without a body, nothing happens.
 */
#include "enemies/EnemyControllerStateSetterSMB.h"

#include "enemies/EnemyController.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/SceneObject.h"

namespace hw {

void EnemyControllerStateSetterSMB::OnStateEnter(StateMachine& machine, const StateInfo&, int) {
    if (auto* body = machine.sceneObject().GetComponent<EnemyController>()) body->State = State;
}

void EnemyControllerStateSetterSMB::OnStateExit(StateMachine& machine, const StateInfo&, int) {
    if (auto* body = machine.sceneObject().GetComponent<EnemyController>()) body->State.clear();
}

}  // namespace hw
