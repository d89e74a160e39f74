/*
 * Plays a character's action and, if a marker is set, holds the character on it for a short time.
 * SetAction resets the hold, passes the action to the Behavior and registers TickUpdate with the
 * GameManager. TickUpdate then moves the character every tick until the time is up or the action
 * is replaced, and takes itself off the list. m_Registered mirrors the list entry, which keeps
 * adding and removing balanced.
 */
#include "levelflow/ActionTrigger.h"

#include "core/GameManager.h"
#include "levelflow/HumanoidBehavior.h"
#include "platform/animation/StateMachine.h"
#include "platform/engine/Log.h"
#include "platform/engine/SceneObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

namespace hw {

void ActionTrigger::Describe(TypeBuilder<ActionTrigger>& type) {
    type.Field("ActionToPerform", &ActionTrigger::ActionToPerform)
        .Field("Behavior", &ActionTrigger::Behavior)
        .Field("TeleportPosition", &ActionTrigger::TeleportPosition)
        .Field("OnActionStart", &ActionTrigger::OnActionStart)
        .Field("OnActionEnd", &ActionTrigger::OnActionEnd);
    type.Op("SetAction", &ActionTrigger::SetAction)
        .Op("TickUpdate", &ActionTrigger::TickUpdate)
        .Op("AddUpdate", &ActionTrigger::AddUpdate)
        .Op("RemoveUpdate", &ActionTrigger::RemoveUpdate)
        .Op("StopAction", &ActionTrigger::StopAction)
        .Op("Stop_Dialogues", &ActionTrigger::Stop_Dialogues);
    type.State("PositionSet", [](const ActionTrigger& a) { return a.PositionSet; });
    type.State("timer", [](const ActionTrigger& a) { return a.m_Timer; });
    type.State("holding", [](const ActionTrigger& a) { return a.m_Registered; });
}

void ActionTrigger::SetAction() {
    if (!Behavior) {
        Log::Warning("ActionTrigger on " + sceneObject().path() + ": Behavior is not set; \"" + ActionToPerform +
                     "\" is not played");
        return;
    }
    // Clearing the timer and the flag lets the same trigger be played again with a full hold.
    m_Timer = 0.0f;
    PositionSet = false;
    // The action is handed over before the hold is registered, because TickUpdate gives up unless
    // the Behavior's CurrentTrigger is this trigger. The start hook runs last, when both are in
    // place.
    Behavior->SetAction(ActionToPerform, this);
    if (TeleportPosition) AddUpdate();
    OnActionStart.Invoke();
}

void ActionTrigger::TickUpdate() {
    if (PositionSet) return;
    // A hold pins the character only while its action is the current one and both ends exist: a
    // replaced action must not pull the character back to its own marker.
    if (!Behavior || !TeleportPosition || Behavior->CurrentTrigger != this) {
        RemoveUpdate();
        return;
    }
    Behavior->transform().SetPositionAndRotation(TeleportPosition->position(), TeleportPosition->rotation());
    // The character is placed before time is counted, so even a single long frame pins it once. At
    // 0.2 s per frame the timer reads 0.2, 0.4, then 0.6, and the third tick ends the hold.
    m_Timer += Time::deltaTime();
    if (m_Timer >= positionSetTimer) {
        PositionSet = true;
        RemoveUpdate();
    }
}

void ActionTrigger::AddUpdate() {
    if (m_Registered) return;  // a restarted hold keeps its one entry
    if (const Ref<GameManager> hub = GameManager::Instance()) {
        hub->m_TickUpdate.Add<&ActionTrigger::TickUpdate>(*this);
        m_Registered = true;
    } else {
        Log::Warning("ActionTrigger on " + sceneObject().path() +
                     ": the scene has no GameManager, so the placement hold does not run");
    }
}

void ActionTrigger::RemoveUpdate() {
    if (!m_Registered) return;
    // Cleared before the hub is looked up, so the trigger counts as released even when the hub has
    // already gone.
    m_Registered = false;
    if (const Ref<GameManager> hub = GameManager::Instance()) hub->m_TickUpdate.Remove<&ActionTrigger::TickUpdate>(*this);
}

void ActionTrigger::OnDestroy() {
    // The tick list entry is bound to this object, so it has to be taken off before the object
    // goes away.
    RemoveUpdate();
}

void ActionTrigger::StopAction(bool OnlyEvents) {
    if (!OnlyEvents && Behavior) Behavior->StopAction();
    OnActionEnd.Invoke();
}

void ActionTrigger::Stop_Dialogues() {
    if (!Behavior) return;
    if (auto* machine = Behavior->sceneObject().GetComponent<StateMachine>())
        machine->SetBool(HumanoidBehavior::kActionParameter, false);
}

}  // namespace hw
