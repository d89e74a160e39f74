/*
 * Plays one named action at a time on a character's state machine and remembers which
 * `ActionTrigger` asked for it. The default action takes the same path as the others: the
 * character calls the trigger's `SetAction()`, and `SetAction()` here ends the previous trigger
 * before recording the new one.
 */
#include "levelflow/HumanoidBehavior.h"

#include "levelflow/ActionTrigger.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"

namespace hw {

void HumanoidBehavior::Describe(TypeBuilder<HumanoidBehavior>& type) {
    type.Field("CharacterName", &HumanoidBehavior::CharacterName)
        .Field("DefaultAction", &HumanoidBehavior::DefaultAction);
    type.Op("Init", &HumanoidBehavior::Init)
        .Op("SetDefaultState", &HumanoidBehavior::SetDefaultState)
        .Op("SetAction", &HumanoidBehavior::SetAction)
        .Op("StopAction", &HumanoidBehavior::StopAction);
    type.State("ActionPerforming", [](const HumanoidBehavior& h) { return h.ActionPerforming; });
    type.State("CurrentTrigger", [](const HumanoidBehavior& h) {
        return h.CurrentTrigger ? h.CurrentTrigger->sceneObject().path() : std::string();
    });
}

void HumanoidBehavior::OnStart() {
    Init();
}

void HumanoidBehavior::Init() {
    m_Animator = GetComponent<StateMachine>();
    SetDefaultState();
}

StateMachine* HumanoidBehavior::animator() {
    if (!m_Animator) m_Animator = GetComponent<StateMachine>();
    // The flag limits the warning to one per component, while the lookup above is retried on each
    // call until a state machine is found.
    if (!m_Animator && !m_ReportedNoAnimator) {
        m_ReportedNoAnimator = true;
        Log::Warning("HumanoidBehavior on " + sceneObject().path() +
                     " has no StateMachine, so its actions play nothing");
    }
    return m_Animator.get();
}

void HumanoidBehavior::SetDefaultState() {
    if (DefaultAction) DefaultAction->SetAction();
}

void HumanoidBehavior::SetAction(const std::string& action, ActionTrigger* trigger) {
    // Runs before the two fields below are overwritten, so the outgoing trigger is still the
    // current one while it stops.
    if (CurrentTrigger) CurrentTrigger->StopAction(true);
    ActionPerforming = action;
    CurrentTrigger = trigger;
    if (StateMachine* machine = animator()) {
        machine->CrossFadeInFixedTime(action, kActionCrossFade);
        machine->SetBool(kActionParameter, true);
    }
}

void HumanoidBehavior::StopAction() {
    // `CurrentTrigger` and `ActionPerforming` keep their values, so the next `SetAction()` still
    // stops this trigger.
    if (StateMachine* machine = animator()) machine->SetBool(kActionParameter, false);
}

}  // namespace hw
